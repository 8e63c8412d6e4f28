#include "oshost/host_files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "oshost/host_layout.h"
#include "oshost/pe_writer.h"

namespace sim {
namespace {

constexpr char kSystemFolder[] = "system32";
// The first line of every host.conf the simulator writes: how it knows a host.conf of its own.
constexpr char kHostConfHeader[] =
    "# The Windows host of rorudo-sim, read by vezer's POSIX platform layer.\n";
// The comment line of host.conf that records the driver file the simulator wrote (its size and FNV-1a
// hash), so that a later run removes that file and never one of someone else's.
constexpr char kDriverFileNote[] = "# rorudo.sys written by rorudo-sim: ";

VersionResource driverResource(const HostSettings& host) {
    VersionResource resource;
    std::istringstream parts(host.driverVersion);
    std::string part;
    for (int i = 0; i < 4 && std::getline(parts, part, '.'); ++i) {
        resource.fileVersion[i] = static_cast<std::uint16_t>(std::strtoul(part.c_str(), nullptr, 10));
    }
    resource.strings = {{"CompanyName", "KMT-LUX"},
                        {"FileDescription", "rorudo storage driver"},
                        {"FileVersion", host.driverVersion},
                        {"InternalName", "rorudo.sys"},
                        {"LegalCopyright", "Copyright (C) KMT-LUX"},
                        {"OriginalFilename", "rorudo.sys"},
                        {"ProductName", "rorudo"},
                        {host.driverVersionKey, host.driverVersion}};
    return resource;
}

std::string fileContents(const std::filesystem::path& path, bool* exists) {
    std::ifstream in(path, std::ios::binary);
    *exists = static_cast<bool>(in);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the file whole, through a temporary file and a rename, so that a reader sees either the old
// contents or the new ones; a file that already holds the contents is left alone.
bool writeFile(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
    bool exists = false;
    if (fileContents(path, &exists) == bytes && exists) return true;
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            *error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code failed;
    std::filesystem::rename(temporary, path, failed);
    if (!failed) return true;
    *error = "cannot replace " + path.string() + ": " + failed.message();
    return false;
}

// "size fnv1a-64" of bytes, as the note records it.
std::string fingerprint(const std::string& bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001B3ull;
    char text[48];
    std::snprintf(text, sizeof text, "%zu %016llx", bytes.size(), static_cast<unsigned long long>(hash));
    return text;
}

// The fingerprint a host.conf records for the driver file, or "" when it records none.
std::string recordedDriverFile(const std::string& conf) {
    const std::size_t at = conf.find(kDriverFileNote);
    if (at == std::string::npos) return "";
    const std::size_t begin = at + sizeof kDriverFileNote - 1;
    const std::size_t end = conf.find('\n', begin);
    return conf.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Removes the driver file only when it is the one this simulator wrote (the fingerprint host.conf
// recorded): a file put there by anyone else stays.
void removeOwnDriverFile(const std::filesystem::path& file, const std::string& recorded) {
    bool exists = false;
    const std::string bytes = fileContents(file, &exists);
    if (!exists || recorded.empty() || fingerprint(bytes) != recorded) return;
    std::error_code failed;
    std::filesystem::remove(file, failed);
}

}  // namespace

bool writeHostFiles(const Model& model, const std::string& dir, std::string* error) {
    const HostSettings& host = model.host;
    std::ostringstream description;
    description << kHostConfHeader << "system-directory=" << host.systemDirectory << "\n"
                << "system-folder=" << kSystemFolder << "\n";
    for (const VolumeLayout& volume : volumeLayouts(model))
        description << "drive=" << volume.letter << ":fixed\n";
    for (const HostDrive& drive : host.drives)
        description << "drive=" << drive.letter << ":" << drive.type << "\n";

    // The folder may hold a host.conf of someone else's: that one is not overwritten.
    const std::filesystem::path conf = std::filesystem::path(dir) / "host.conf";
    bool exists = false;
    const std::string current = fileContents(conf, &exists);
    if (exists && current.rfind(kHostConfHeader, 0) != 0) {
        *error = conf.string() + " was not written by rorudo-sim; it is left alone (choose another --dir)";
        return false;
    }
    const std::filesystem::path drivers = std::filesystem::path(dir) / kSystemFolder / "drivers";
    std::error_code failed;
    std::filesystem::create_directories(drivers, failed);
    if (failed) {
        *error = "cannot create " + drivers.string() + ": " + failed.message();
        return false;
    }
    const std::filesystem::path driverFile = drivers / "rorudo.sys";
    if (!host.driverFile) {
        removeOwnDriverFile(driverFile, recordedDriverFile(current));
        return writeFile(conf, description.str(), error);
    }
    const std::vector<std::uint8_t> image = writePeWithVersion(driverResource(host));
    const std::string driver(image.begin(), image.end());
    // The note goes in first: a run that stops in between leaves a note that names no file there, which
    // removes nothing.
    description << kDriverFileNote << fingerprint(driver) << "\n";
    return writeFile(conf, description.str(), error) && writeFile(driverFile, driver, error);
}

}  // namespace sim
