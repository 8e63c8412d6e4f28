// Presents each device the model offers as a regular file in one FUSE folder and turns every pread
// and pwrite on an open file into one transfer through the simulator's device engine. Impl holds
// the session, a name-to-inode table that only grows, and a map from each open's channel to its
// device; the static callbacks reach it through the request's user data. mount must succeed before
// descriptor and serveOne are of use, and each serveOne call answers at most one kernel request.
// unmount, also run by the destructor, ends the session and closes every channel still open;
// engine errors reach callers as errno values through a fixed table.
#define FUSE_USE_VERSION 312
#include "fuse/device_files.h"

#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "shared/device_frame.h"
#include "wire/device_names.h"

namespace sim {
namespace {

// Large enough that every channel's offset (channel id x 512) lies inside the file.
constexpr off_t kFileSize = off_t{1} << 42;

// Pairs a Win32 error the engine reports with the errno the FUSE reply carries instead.
struct ErrnoOfError {
    std::uint32_t win32;
    int error;
};

// Scanned in order; two Win32 errors share EIO, and any code not listed also ends up as EIO.
constexpr ErrnoOfError kErrnoOfError[] = {
    {device_frame::kErrorFileNotFound, ENOENT},
    {device_frame::kErrorInvalidHandle, EBADF},
    {device_frame::kErrorGenFailure, EIO},
    {device_frame::kErrorHandleEof, ENOSPC},
    {device_frame::kErrorNotSupported, EOPNOTSUPP},
    {device_frame::kErrorInvalidParameter, EINVAL},
    {device_frame::kErrorInsufficientBuffer, ENOBUFS},
    {device_frame::kErrorIoDevice, EIO},
};

}  // namespace

// No entry holds 0 and the fallback is EIO, so the result is always a nonzero errno fit for
// fuse_reply_err.
int errnoOfWin32Error(std::uint32_t error) {
    for (const ErrnoOfError& entry : kErrnoOfError)
        if (entry.win32 == error) return entry.error;
    return EIO;
}

struct DeviceFiles::Impl {
    SimState& state;
    // Null until mount succeeds and again after unmount; descriptor and serveOne test it before
    // touching libfuse.
    fuse_session* session = nullptr;
    bool mounted = false;
    // Reused by every serveOne call; libfuse allocates its memory on receive and the destructor
    // frees it.
    fuse_buf buffer{};
    // Entries are never erased, so a device that disappears and comes back keeps its inode.
    std::map<std::string, fuse_ino_t> inodeOfName;
    std::vector<std::string> nameOfInode;                  // inode - 2 (inode 1 is the folder)
    // Keyed by the fh given out in open; release and unmount erase entries and close the engine
    // channel.
    std::map<std::uint64_t, std::string> deviceOfChannel;  // one channel per open file

    explicit Impl(SimState& s) : state(s) {}

    // The user data is the Impl pointer that mount hands to fuse_session_new.
    static Impl& of(fuse_req_t request) { return *static_cast<Impl*>(fuse_req_userdata(request)); }

    // New names are numbered from 2 because inode 1 is FUSE_ROOT_ID: the first name seen gets size
    // 1 + 1 = 2, the next 3.
    fuse_ino_t inodeOf(const std::string& name) {
        auto found = inodeOfName.find(name);
        if (found != inodeOfName.end()) return found->second;
        nameOfInode.push_back(name);
        fuse_ino_t inode = nameOfInode.size() + 1;
        inodeOfName[name] = inode;
        return inode;
    }

    // The device of a file inode, or nullptr for the folder and unknown inodes.
    const std::string* nameOf(fuse_ino_t inode) const {
        // The inode < 2 test comes first so inode - 2 cannot wrap around as an unsigned value.
        if (inode < 2 || inode - 2 >= nameOfInode.size()) return nullptr;
        return &nameOfInode[inode - 2];
    }

    // Checks the model as it is now, so a removed disk stops resolving even though its inode stays
    // in the tables.
    bool offered(const std::string& name) const { return deviceNames(state.model).count(name) != 0; }

    // Depends only on the inode: the serving process owns everything, the folder is 0755 and every
    // device file is 0666 with the fixed large size.
    static struct stat attributes(fuse_ino_t inode) {
        struct stat attr {};
        attr.st_ino = inode;
        attr.st_uid = getuid();
        attr.st_gid = getgid();
        if (inode == FUSE_ROOT_ID) {
            attr.st_mode = S_IFDIR | 0755;
            attr.st_nlink = 2;
        } else {
            attr.st_mode = S_IFREG | 0666;
            attr.st_nlink = 1;
            attr.st_size = kFileSize;
        }
        return attr;
    }

    // One transfer through the device engine, as one frame on a socket would be.
    TransferReply transfer(std::uint64_t channel, std::uint32_t op, std::uint64_t offset,
                           std::vector<std::uint8_t> data, std::uint32_t length) {
        // An fh that open never gave out, or one already released, is refused as an invalid
        // handle, which the callers turn into EBADF.
        auto found = deviceOfChannel.find(channel);
        if (found == deviceOfChannel.end()) return {device_frame::kErrorInvalidHandle, {}};
        device_frame::RequestHead head;
        head.op = op;
        head.offset = offset;
        head.length = length;
        // For a write, length and dataLength are both the write's size; for a read data is empty,
        // so dataLength is 0 and length is the amount asked for.
        head.dataLength = static_cast<std::uint32_t>(data.size());
        state.tick();
        return state.engine.handle(found->second, static_cast<std::uint32_t>(channel), head, data);
    }

    static void lookup(fuse_req_t request, fuse_ino_t parent, const char* name) {
        Impl& self = of(request);
        // Only names directly in the root that the model currently offers resolve; a successful
        // lookup is what assigns the inode.
        if (parent != FUSE_ROOT_ID || !self.offered(name)) {
            fuse_reply_err(request, ENOENT);
            return;
        }
        fuse_entry_param entry{};
        entry.ino = self.inodeOf(name);
        entry.attr = attributes(entry.ino);
        fuse_reply_entry(request, &entry);  // no timeouts: devices come and go with the model
    }

    static void getattr(fuse_req_t request, fuse_ino_t inode, fuse_file_info*) {
        Impl& self = of(request);
        // Only checks that the inode was ever assigned, so a known inode of a device removed since
        // still gets attributes.
        if (inode != FUSE_ROOT_ID && self.nameOf(inode) == nullptr) {
            fuse_reply_err(request, ENOENT);
            return;
        }
        struct stat attr = attributes(inode);
        fuse_reply_attr(request, &attr, 0);
    }

    // A device has no size or times to change; the request succeeds and changes nothing.
    static void setattr(fuse_req_t request, fuse_ino_t inode, struct stat*, int, fuse_file_info* info) {
        getattr(request, inode, info);
    }

    static void readdir(fuse_req_t request, fuse_ino_t inode, size_t size, off_t offset, fuse_file_info*) {
        Impl& self = of(request);
        if (inode != FUSE_ROOT_ID) {
            fuse_reply_err(request, ENOTDIR);
            return;
        }
        // Rebuilt from the model on every call; "." and ".." take offsets 0 and 1 and both report
        // the root inode.
        std::vector<std::string> names = {".", ".."};
        for (const std::string& name : deviceNames(self.state.model)) names.push_back(name);
        std::vector<char> listing(size);
        std::size_t used = 0;
        for (std::size_t i = static_cast<std::size_t>(offset); i < names.size(); ++i) {
            struct stat attr {};
            // Listing a name assigns its inode, so a later lookup of it returns the same number.
            attr.st_ino = i < 2 ? FUSE_ROOT_ID : self.inodeOf(names[i]);
            attr.st_mode = i < 2 ? S_IFDIR : S_IFREG;
            // A call with a null buffer only measures the entry; the loop stops at the first entry
            // that does not fit, and each entry's next offset i + 1 lets the kernel resume there,
            // e.g. with 32-byte entries and size 100, three fit (96 bytes) and the next call
            // starts at offset 3.
            std::size_t need = fuse_add_direntry(request, nullptr, 0, names[i].c_str(), nullptr, 0);
            if (used + need > size) break;
            fuse_add_direntry(request, listing.data() + used, size - used, names[i].c_str(), &attr,
                              static_cast<off_t>(i + 1));
            used += need;
        }
        fuse_reply_buf(request, listing.data(), used);
    }

    static void open(fuse_req_t request, fuse_ino_t inode, fuse_file_info* info) {
        Impl& self = of(request);
        const std::string* name = self.nameOf(inode);
        if (name == nullptr || !self.offered(*name)) {
            // The root gives EISDIR; unknown inodes and devices no longer offered give ENOENT.
            fuse_reply_err(request, inode == FUSE_ROOT_ID ? EISDIR : ENOENT);
            return;
        }
        // Every open gets a fresh engine channel, so two opens of the same file never share one;
        // the channel is stored as fh for later transfers.
        std::uint32_t channel = self.state.engine.openChannel();
        self.deviceOfChannel[channel] = *name;
        info->fh = channel;
        info->direct_io = 1;  // no page cache: every transfer reaches the engine as issued
        info->keep_cache = 0;
        if (fuse_reply_open(request, info) != 0) {  // the opener went away
            // Undoes both the map entry and the engine channel opened above.
            self.deviceOfChannel.erase(channel);
            self.state.engine.closeChannel(channel);
        }
    }

    static void release(fuse_req_t request, fuse_ino_t, fuse_file_info* info) {
        Impl& self = of(request);
        // erase returns how many entries went, so an fh already closed by unmount, or never
        // mapped, is not closed twice.
        if (self.deviceOfChannel.erase(info->fh) != 0)
            self.state.engine.closeChannel(static_cast<std::uint32_t>(info->fh));
        fuse_reply_err(request, 0);
    }

    static void read(fuse_req_t request, fuse_ino_t, size_t size, off_t offset, fuse_file_info* info) {
        // Larger reads are served up to kMaxData bytes and the caller sees a short read.
        if (size > device_frame::kMaxData) size = device_frame::kMaxData;
        TransferReply reply =
            of(request).transfer(info->fh, device_frame::kOpRead, static_cast<std::uint64_t>(offset), {},
                                 static_cast<std::uint32_t>(size));
        if (reply.error == device_frame::kErrorHandleEof) {  // a read of nothing is end of file
            fuse_reply_buf(request, nullptr, 0);
            return;
        }
        if (reply.error != device_frame::kErrorSuccess) {
            fuse_reply_err(request, errnoOfWin32Error(reply.error));
            return;
        }
        // A reply longer than the kernel asked for is cut to the requested size.
        if (reply.data.size() > size) reply.data.resize(size);
        fuse_reply_buf(request, reinterpret_cast<const char*>(reply.data.data()), reply.data.size());
    }

    static void write(fuse_req_t request, fuse_ino_t, const char* bytes, size_t size, off_t offset,
                      fuse_file_info* info) {
        // Unlike read, an oversized write is refused whole instead of being cut.
        if (size > device_frame::kMaxData) {
            fuse_reply_err(request, EINVAL);
            return;
        }
        std::vector<std::uint8_t> data(bytes, bytes + size);
        TransferReply reply =
            of(request).transfer(info->fh, device_frame::kOpWrite, static_cast<std::uint64_t>(offset),
                                 std::move(data), static_cast<std::uint32_t>(size));
        if (reply.error != device_frame::kErrorSuccess) {
            fuse_reply_err(request, errnoOfWin32Error(reply.error));
            return;
        }
        // On success the full size is reported written.
        fuse_reply_write(request, size);
    }

    // Transfers go straight to the engine, so flush and fsync have nothing to do and simply
    // succeed.
    static void succeed(fuse_req_t request, fuse_ino_t, fuse_file_info*) { fuse_reply_err(request, 0); }
    static void fsync(fuse_req_t request, fuse_ino_t, int, fuse_file_info*) { fuse_reply_err(request, 0); }
};

DeviceFiles::DeviceFiles(SimState& state) : impl_(std::make_unique<Impl>(state)) {}

DeviceFiles::~DeviceFiles() {
    unmount();
    // Runs after unmount; buffer.mem is still null when nothing was ever received.
    std::free(impl_->buffer.mem);
}

bool DeviceFiles::mount(const std::string& mountPoint, std::string* error) {
    std::error_code failed;
    // The error_code overload never throws, and an existing directory is not an error.
    std::filesystem::create_directories(mountPoint, failed);
    if (failed) {
        *error = "cannot create " + mountPoint + ": " + failed.message();
        return false;
    }
    // Built once and shared by every instance; requests without a callback here get libfuse's
    // default reply.
    static const fuse_lowlevel_ops operations = [] {
        fuse_lowlevel_ops ops{};
        ops.lookup = Impl::lookup;
        ops.getattr = Impl::getattr;
        ops.setattr = Impl::setattr;
        ops.readdir = Impl::readdir;
        ops.open = Impl::open;
        ops.release = Impl::release;
        ops.read = Impl::read;
        ops.write = Impl::write;
        ops.flush = Impl::succeed;
        ops.fsync = Impl::fsync;
        return ops;
    }();
    // Writable arrays because fuse_args takes char**; the count 3 leaves out the closing null.
    char program[] = "rorudo-sim";
    char dashO[] = "-o";
    char options[] = "fsname=rorudo-sim,subtype=rorudo-sim";
    char* argv[] = {program, dashO, options, nullptr};
    fuse_args args = FUSE_ARGS_INIT(3, argv);
    impl_->session = fuse_session_new(&args, &operations, sizeof operations, impl_.get());
    fuse_opt_free_args(&args);
    if (impl_->session == nullptr) {
        *error = "cannot start the device file system";
        return false;
    }
    if (fuse_session_mount(impl_->session, mountPoint.c_str()) != 0) {
        // Clearing the session makes descriptor return -1 and unmount do nothing.
        fuse_session_destroy(impl_->session);
        impl_->session = nullptr;
        *error = "cannot mount the device files on " + mountPoint;
        return false;
    }
    impl_->mounted = true;
    int fd = fuse_session_fd(impl_->session);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);  // the loop polls it; a read never waits
    return true;
}

int DeviceFiles::descriptor() const {
    // -1 before a successful mount and after unmount.
    return impl_->session == nullptr ? -1 : fuse_session_fd(impl_->session);
}

bool DeviceFiles::serveOne() {
    // Also false once libfuse has marked the session exited.
    if (impl_->session == nullptr || fuse_session_exited(impl_->session)) return false;
    int received = fuse_session_receive_buf(impl_->session, &impl_->buffer);
    if (received > 0) fuse_session_process_buf(impl_->session, &impl_->buffer);
    // EAGAIN and EINTR mean nothing to read right now, so the descriptor stays watched; zero or
    // any other error ends the serving.
    return !fuse_session_exited(impl_->session) &&
           (received > 0 || received == -EAGAIN || received == -EINTR);
}

void DeviceFiles::unmount() {
    if (impl_->session == nullptr) return;
    // fuse_session_unmount is only called when mounting succeeded.
    if (impl_->mounted) fuse_session_unmount(impl_->session);
    impl_->mounted = false;
    fuse_session_destroy(impl_->session);
    impl_->session = nullptr;
    // Once the session is destroyed no release can arrive, so channels still open are closed here.
    for (const auto& [channel, device] : impl_->deviceOfChannel)
        impl_->state.engine.closeChannel(static_cast<std::uint32_t>(channel));
    impl_->deviceOfChannel.clear();
}

}  // namespace sim
