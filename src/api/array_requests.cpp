/*
 * Builds the driver requests that create, size up, transform, split and copy arrays. Each public
 * builder checks its arguments first, then fills a KX_RequestPlan for KX_RunRequest: fill writes
 * the fields that follow from the arguments alone, and resolve, given a configuration KX_Core,
 * turns route names into disk and array references and may fail with a not-found status. The two
 * information reads go through runInformationRead, which adds a send step and copies the block out
 * to the caller. The static_asserts tie the layout constants of array_requests.h to what the
 * builders assume.
 */
#include "api/array_requests.h"

#include <cstdio>
#include <cstring>

#include "api/array_id.h"
#include "api/device_references.h"
#include "api/request_runner.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "config/core_number.h"
#include "config/kx_core.h"

namespace {

// Spares beyond this many are never resolved, whatever the count says.
constexpr std::uint32_t kMaxSpareNames = 8;
// More members than this would not fit the largest request the driver takes.
constexpr std::uint32_t kMaxMembers = 256;

// The request layouts: the create information is the create one word further on (the read code takes
// offset 32), at most four spare entries fit before the members, and the copy request is fixed in size.
constexpr std::uint32_t kSpareRoom = KX_MAX_REQUEST_SPARES * KX_DISK_ENTRY_SIZE;
// Each assert fails the build if the layout constants in array_requests.h drift, instead of
// letting two fields share bytes.
static_assert(KX_CREATE_NAME + KX_CREATE_NAME_SIZE == KX_CREATE_SPARES, "the spares follow the name");
static_assert(KX_CREATE_SPARES + kSpareRoom == KX_CREATE_MEMBERS, "four spare entries before the members");
static_assert(KX_CREATE_INFO_TYPE == KX_CREATE_TYPE + 4 && KX_CREATE_INFO_OPTIONS == KX_CREATE_OPTIONS + 4 &&
                  KX_CREATE_INFO_LEGS == KX_CREATE_LEGS + 4 &&
                  KX_CREATE_INFO_SPARES == KX_CREATE_SPARES + 4 &&
                  KX_CREATE_INFO_MEMBERS == KX_CREATE_MEMBERS + 4,
              "the create information is the create one word further on");
static_assert(KX_TRANSFORM_SPARES + kSpareRoom == KX_TRANSFORM_MEMBERS,
              "four spare entries before the members");
// The copy builder's block is KX_FIXED_REQUEST_SIZE bytes, so the priority word must end inside
// it.
static_assert(KX_COPY_PRIORITY + 4 <= KX_FIXED_REQUEST_SIZE, "the copy request's fields fit its 1,024 bytes");
// runInformationRead copies replySize bytes out of a block of KX_READ_REQUEST_SIZE, so neither
// reply size may exceed it.
static_assert(KX_CREATE_INFO_REPLY_SIZE <= KX_READ_REQUEST_SIZE &&
                  KX_TRANSFORM_INFO_REPLY_SIZE <= KX_READ_REQUEST_SIZE,
              "the copied part of an information reply lies in the read block");

// Only these five type codes pass; any other makes checkLayout answer invalid parameter before the
// driver sees it.
bool knownType(std::uint32_t type) {
    return type == LD_TYPE_PARITY || type == LD_TYPE_STRIPE_MIRROR || type == LD_TYPE_VOLUME ||
           type == LD_TYPE_DUAL_PARITY || type == LD_TYPE_RAIDABLE;
}

// The checks every create and transform builder runs before it takes the lock.
std::uint32_t checkLayout(const KX_GroupRecord* group, std::uint32_t type, std::uint32_t memberCount,
                          std::uint32_t spareCount, std::uint32_t legs, std::uint32_t width,
                          const KX_RouteSlot* members, const KX_RouteSlot* spares) {
    // The product is taken in 64 bits so a huge legs × width cannot wrap to a small count: 65,536
    // legs of 65,536 disks is 2^32, which in 32 bits would read as 0. A valid layout of 2 legs of
    // 3 disks needs exactly 6 members, and never more than 256.
    if (group == nullptr || legs == 0 || width == 0 || members == nullptr ||
        static_cast<std::uint64_t>(legs) * width != memberCount || memberCount > kMaxMembers)
        return KXTL_STS_INVALID_PARAMETER;
    if (!knownType(type)) return KXTL_STS_INVALID_PARAMETER;
    // A fifth spare entry would land on the first member entry.
    if (spareCount > KX_MAX_REQUEST_SPARES) return KXTL_STS_INVALID_PARAMETER;
    std::uint32_t core = 0;
    // A null spare list is validated as empty whatever spareCount says; on success core receives
    // the core number the validator reports for the lists.
    const std::uint32_t status = KX_ValidateCoreDeviceLists(
        group, memberCount, spares != nullptr ? spareCount : 0, members, spares, &core);
    if (status != KX_STS_SUCCESS) return status;
    // Lists on a core other than the group's are refused with invalid logical device.
    return core == group->number ? KX_STS_SUCCESS : KX_STS_INVALID_LOGICAL_DEVICE;
}

std::uint32_t requestSize(std::uint32_t legs, std::uint32_t width) {
    return KX_LayoutRequestSize(legs, width);
}

// Writes the disk entries of count names at offset; 11 at the first name the configuration lacks.
std::uint32_t resolveDisks(const KX_Core& core, unsigned char* block, std::uint32_t offset,
                           const KX_RouteSlot* names, std::uint32_t count) {
    // Entries go KX_DISK_ENTRY_SIZE bytes apart from offset; on a missing name the entries already
    // written stay in the block, which the information reads then copy out.
    for (std::uint32_t i = 0; i < count; ++i) {
        const KX_C_PhysicalDevice* disk = KX_DiskInSlot(core, names[i]);
        if (disk == nullptr) return KX_STS_PHYSICAL_DEVICE_NOT_FOUND;
        KX_PutDeviceReference(block, offset + i * KX_DISK_ENTRY_SIZE, *disk);
    }
    return KX_STS_SUCCESS;
}

// Resolves the members, then the spares; the spare count field gets how many spare entries were written.
std::uint32_t resolveLists(const KX_Core& core, unsigned char* block, std::uint32_t memberOffset,
                           const KX_RouteSlot* members, std::uint32_t memberCount, std::uint32_t spareOffset,
                           const KX_RouteSlot* spares, std::uint32_t spareCount,
                           std::uint32_t spareCountField) {
    // Members come first, so a missing member fails before any spare is looked up; on failure the
    // spare count field is left unwritten.
    std::uint32_t status = resolveDisks(core, block, memberOffset, members, memberCount);
    if (status != KX_STS_SUCCESS) return status;
    std::uint32_t written = 0;
    // A null spare list writes a count of 0 even when spareCount is not zero.
    if (spares != nullptr) {
        // The count field then reports the entries actually resolved, not the count asked for.
        written = spareCount < kMaxSpareNames ? spareCount : kMaxSpareNames;
        status = resolveDisks(core, block, spareOffset, spares, written);
        if (status != KX_STS_SUCCESS) return status;
    }
    KX_PutU32(block, spareCountField, written);
    return KX_STS_SUCCESS;
}

void putArrayReference(unsigned char* block, std::uint32_t idAt, std::uint32_t deviceAt,
                       std::uint32_t routeAt, const KX_C_LogicalDevice& array) {
    // The 64-bit id plus the two 16-bit routes, DeviceRoute at deviceAt and CoreRoute at routeAt.
    KX_PutU64(block, idAt, array.ID);
    KX_PutU16(block, deviceAt, array.DeviceRoute);
    KX_PutU16(block, routeAt, array.CoreRoute);
}

// A read request of the layout builders: sent once, the reply (or the request as built, when a name was
// not found) copied to the caller whenever the device opened.
std::uint32_t runInformationRead(const KX_GroupRecord* group, const char* tag, std::uint32_t readCode,
                                 std::uint32_t callerWord, const KX_RequestPlan& layoutPlan,
                                 unsigned char* reply, std::uint32_t replySize) {
    // Working on a copy leaves the caller's plan untouched; the read always uses the read block
    // size and is tried once.
    KX_RequestPlan plan = layoutPlan;
    plan.tag = tag;
    plan.size = KX_READ_REQUEST_SIZE;
    plan.callerWord = callerWord;
    plan.attempts = 1;
    // A null reply makes every copy a no-op, so the request still runs without an output buffer.
    auto copyReply = [reply, replySize](const unsigned char* block) {
        if (reply != nullptr) std::memcpy(reply, block, replySize);
    };
    // The builder's own resolve is captured by value and wrapped, so a name that is not found
    // still hands the partly built block to the caller before the failure status returns.
    plan.resolve = [resolve = layoutPlan.resolve, copyReply](KX_Core& core, unsigned char* block) {
        const std::uint32_t status = resolve(core, block);
        if (status != KX_STS_SUCCESS) copyReply(block);
        return status;
    };
    // The read parameter is taken from the block as fill and resolve left it; the block is copied
    // out whatever status the read returns.
    plan.send = [readCode, copyReply](KX_Core& core, unsigned char* block) {
        const std::uint32_t status = core.KX_ConfigRead(block, KX_READ_REQUEST_SIZE, readCode,
                                                        KX_GetU32(block, KX_REQ_READ_PARAMETER));
        copyReply(block);
        return status;
    };
    return KX_RunRequest(group, plan);
}

}  // namespace

// Rounds the entries plus 1,024 bytes up to a multiple of 512: (x + 1535) / 512 × 512 is the
// smallest such multiple not below x + 1024. With no entries it gives 1,024; with 96 bytes of
// entries, 1631 / 512 = 3, so 1,536. The product is taken in 64 bits before the cast.
std::uint32_t KX_LayoutRequestSize(std::uint32_t legs, std::uint32_t width) {
    const std::uint64_t n = static_cast<std::uint64_t>(legs) * width;
    return static_cast<std::uint32_t>((n * KX_DISK_ENTRY_SIZE + 1535) / 512 * 512);
}

std::uint32_t KX_ApiGetCreateInfo(const KX_GroupRecord* group, const KX_CreateLayout& layout,
                                  std::uint32_t zero1, std::uint32_t zero2, std::uint32_t zero3,
                                  std::uint32_t callerWord, unsigned char* reply) {
    // Checked before any plan is built, so a bad layout sends no request.
    const std::uint32_t checked = checkLayout(group, layout.type, layout.memberCount, layout.spareCount,
                                              layout.legs, layout.width, layout.members, layout.spares);
    if (checked != KX_STS_SUCCESS) return checked;
    KX_RequestPlan plan;
    plan.fill = [layout, zero1, zero2, zero3](unsigned char* block) {
        KX_PutU32(block, KX_CREATE_INFO_TYPE, layout.type);
        KX_PutU32(block, KX_CREATE_INFO_MEMBER_COUNT, layout.memberCount);
        KX_PutU32(block, KX_CREATE_INFO_CACHE, layout.cacheBits);
        // The query bit is added to the caller's options, and the size is always sent as zero.
        KX_PutU32(block, KX_CREATE_INFO_OPTIONS, layout.optionBits | KX_CREATE_INFO_QUERY);
        KX_PutU64(block, KX_CREATE_INFO_SIZE, 0);
        KX_PutU32(block, KX_CREATE_INFO_LEGS, layout.legs);
        KX_PutU32(block, KX_CREATE_INFO_WIDTH, layout.width);
        // The three words go into the block exactly as the caller passed them.
        KX_PutU32(block, KX_CREATE_INFO_ZERO_WORD_1, zero1);
        KX_PutU32(block, KX_CREATE_INFO_ZERO_WORD_2, zero2);
        KX_PutU32(block, KX_CREATE_INFO_ZERO_WORD_3, zero3);
        return KX_STS_SUCCESS;
    };
    plan.resolve = [layout](KX_Core& core, unsigned char* block) {
        return resolveLists(core, block, KX_CREATE_INFO_MEMBERS, layout.members, layout.memberCount,
                            KX_CREATE_INFO_SPARES, layout.spares, layout.spareCount,
                            KX_CREATE_INFO_SPARE_COUNT);
    };
    // The reply is KX_CREATE_INFO_REPLY_SIZE bytes, the size KX_CreateInfoLargestSize reads.
    return runInformationRead(group, "KX_ApiGetCreateInfo", KX_READ_CREATE_INFO, callerWord, plan, reply,
                              KX_CREATE_INFO_REPLY_SIZE);
}

std::uint32_t KX_ApiCreateLogicalDevice(const KX_GroupRecord* group, const KX_CreateLayout& layout,
                                        std::uint64_t size, const char* name, std::uint32_t nameLength,
                                        std::uint32_t priority, std::uint32_t zero1, std::uint32_t zero2,
                                        std::uint64_t preferredId, char* routeName) {
    // Cleared first so routeName is empty on every failure return.
    if (routeName != nullptr) routeName[0] = '\0';
    // A zero size is refused here, unlike the information read, which always sends zero.
    if (size == 0) return KXTL_STS_INVALID_PARAMETER;
    const std::uint32_t checked = checkLayout(group, layout.type, layout.memberCount, layout.spareCount,
                                              layout.legs, layout.width, layout.members, layout.spares);
    if (checked != KX_STS_SUCCESS) return checked;

    std::uint64_t createdId = 0;
    KX_RequestPlan plan;
    plan.tag = "KX_ApiCreateLogicalDevice";
    plan.size = requestSize(layout.legs, layout.width);
    plan.command = KX_CMD_CREATE;
    // Unlike the information reads, the create sends a caller word of 0.
    plan.callerWord = 0;
    plan.fill = [&](unsigned char* block) {
        KX_PutU32(block, KX_CREATE_TYPE, layout.type);
        KX_PutU32(block, KX_CREATE_MEMBER_COUNT, layout.memberCount);
        KX_PutU32(block, KX_CREATE_LEGS, layout.legs);
        KX_PutU32(block, KX_CREATE_WIDTH, layout.width);
        if (name != nullptr) {
            // At most KX_CREATE_NAME_SIZE bytes, cut further at the first zero byte: nameLength
            // 100 with the five-character name "data1" copies 5 bytes.
            std::uint32_t length = nameLength < KX_CREATE_NAME_SIZE ? nameLength : KX_CREATE_NAME_SIZE;
            length = static_cast<std::uint32_t>(strnlen(name, length));
            std::memcpy(block + KX_CREATE_NAME, name, length);
        }
        return KX_STS_SUCCESS;
    };
    // Captures by reference so that createdId, set inside this resolve, can be read after
    // KX_RunRequest returns.
    plan.resolve = [&](KX_Core& core, unsigned char* block) {
        const std::uint32_t status =
            resolveLists(core, block, KX_CREATE_MEMBERS, layout.members, layout.memberCount, KX_CREATE_SPARES,
                         layout.spares, layout.spareCount, KX_CREATE_SPARE_COUNT);
        // Cache, options, size, id, words and priority are written only after both lists resolved.
        if (status != KX_STS_SUCCESS) return status;
        KX_PutU32(block, KX_CREATE_CACHE, layout.cacheBits);
        KX_PutU32(block, KX_CREATE_OPTIONS, layout.optionBits);
        KX_PutU64(block, KX_CREATE_SIZE, size);
        // A preferred id is sent as given, with no check against existing arrays; otherwise one is
        // drawn against this configuration's arrays.
        createdId = preferredId != 0 ? preferredId : KX_GenerateArrayId(core);
        KX_PutU64(block, KX_CREATE_ID, createdId);
        KX_PutU32(block, KX_CREATE_ZERO_WORD_1, zero1);
        KX_PutU32(block, KX_CREATE_ZERO_WORD_2, zero2);
        KX_PutU32(block, KX_CREATE_PRIORITY, priority);
        return KX_STS_SUCCESS;
    };
    const std::uint32_t status = KX_RunRequest(group, plan);
    if (status != KX_STS_SUCCESS) return status;
    // The driver accepted the array: a route name it does not show yet is no reason to report a failure
    // (which would invite a second create of the same disks).
    if (routeName != nullptr) (void)KX_ArrayRouteName(group, createdId, routeName);
    return KX_STS_SUCCESS;
}

std::uint32_t KX_ApiGetTransformInfo(const KX_GroupRecord* group, const KX_TransformLayout& layout,
                                     std::uint32_t word, std::uint64_t sizeWord, std::uint32_t callerWord,
                                     unsigned char* reply) {
    if (layout.array == nullptr) return KXTL_STS_INVALID_PARAMETER;
    // Transform information takes no spares: the layout check gets a count of 0 and no list.
    const std::uint32_t checked = checkLayout(group, layout.type, layout.memberCount, 0, layout.legs,
                                              layout.width, layout.members, nullptr);
    if (checked != KX_STS_SUCCESS) return checked;
    KX_RequestPlan plan;
    plan.fill = [layout, word, sizeWord](unsigned char* block) {
        KX_PutU32(block, KX_TRANSFORM_INFO_TYPE, layout.type);
        KX_PutU32(block, KX_TRANSFORM_INFO_MEMBER_COUNT, layout.memberCount);
        KX_PutU32(block, KX_TRANSFORM_INFO_WORD, word);
        KX_PutU64(block, KX_TRANSFORM_INFO_SIZE_WORD, sizeWord);
        KX_PutU32(block, KX_TRANSFORM_INFO_LEGS, layout.legs);
        KX_PutU32(block, KX_TRANSFORM_INFO_WIDTH, layout.width);
        return KX_STS_SUCCESS;
    };
    // The array is looked up in the configuration core; members are resolved at
    // KX_TRANSFORM_INFO_MEMBERS and spares never are.
    plan.resolve = [layout](KX_Core& core, unsigned char* block) {
        const KX_C_LogicalDevice* array = KX_ArrayNamed(core, layout.array);
        if (array == nullptr) return KX_STS_LOGICAL_DEVICE_NOT_FOUND;
        putArrayReference(block, KX_TRANSFORM_INFO_ARRAY_ID, KX_TRANSFORM_INFO_ARRAY_DEVICE,
                          KX_TRANSFORM_INFO_ARRAY_ROUTE, *array);
        return resolveDisks(core, block, KX_TRANSFORM_INFO_MEMBERS, layout.members, layout.memberCount);
    };
    return runInformationRead(group, "KX_ApiGetTransformInfo", KX_READ_TRANSFORM_INFO, callerWord, plan,
                              reply, KX_TRANSFORM_INFO_REPLY_SIZE);
}

std::uint32_t KX_ApiTransformLogicalDevice(const KX_GroupRecord* group, const KX_TransformLayout& layout,
                                           std::uint32_t word, std::uint64_t size, std::uint32_t priority) {
    // A zero size or an unnamed array is refused before any other check.
    if (layout.array == nullptr || size == 0) return KXTL_STS_INVALID_PARAMETER;
    const std::uint32_t checked = checkLayout(group, layout.type, layout.memberCount, layout.spareCount,
                                              layout.legs, layout.width, layout.members, layout.spares);
    if (checked != KX_STS_SUCCESS) return checked;
    KX_RequestPlan plan;
    plan.tag = "KX_ApiTransformLogicalDevice";
    plan.size = requestSize(layout.legs, layout.width);
    plan.command = KX_CMD_TRANSFORM;
    plan.callerWord = 0;
    // Only the type is written from the arguments; every field that depends on the array is
    // written in resolve, after the array is found.
    plan.fill = [layout](unsigned char* block) {
        KX_PutU32(block, KX_TRANSFORM_TYPE, layout.type);
        return KX_STS_SUCCESS;
    };
    plan.resolve = [layout, word, size, priority](KX_Core& core, unsigned char* block) {
        const KX_C_LogicalDevice* array = KX_ArrayNamed(core, layout.array);
        if (array == nullptr) return KX_STS_LOGICAL_DEVICE_NOT_FOUND;
        putArrayReference(block, KX_TRANSFORM_ARRAY_ID, KX_TRANSFORM_ARRAY_DEVICE, KX_TRANSFORM_ARRAY_ROUTE,
                          *array);
        KX_PutU32(block, KX_TRANSFORM_MEMBER_COUNT, layout.memberCount);
        KX_PutU32(block, KX_TRANSFORM_LEGS, layout.legs);
        KX_PutU32(block, KX_TRANSFORM_WIDTH, layout.width);
        const std::uint32_t status =
            resolveLists(core, block, KX_TRANSFORM_MEMBERS, layout.members, layout.memberCount,
                         KX_TRANSFORM_SPARES, layout.spares, layout.spareCount, KX_TRANSFORM_SPARE_COUNT);
        if (status != KX_STS_SUCCESS) return status;
        KX_PutU32(block, KX_TRANSFORM_WORD, word);
        KX_PutU64(block, KX_TRANSFORM_SIZE, size);
        // Both words are always zero from this builder.
        KX_PutU32(block, KX_TRANSFORM_WORD_A, 0);
        KX_PutU32(block, KX_TRANSFORM_WORD_B, 0);
        KX_PutU32(block, KX_TRANSFORM_PRIORITY, priority);
        return KX_STS_SUCCESS;
    };
    return KX_RunRequest(group, plan);
}

std::uint32_t KX_ApiSplitLogicalDevice(const KX_GroupRecord* group, const char* array, std::uint32_t type,
                                       std::uint32_t count, std::uint32_t legs, std::uint32_t width,
                                       const KX_RouteSlot* disks, std::uint32_t hide,
                                       std::uint32_t callerWord) {
    if (group == nullptr || array == nullptr) return KXTL_STS_INVALID_PARAMETER;
    const std::uint32_t arrayCore = KX_CoreNumber(array);
    if (arrayCore == 0) return KX_STS_INVALID_LOGICAL_DEVICE;
    // The disk list's core is checked only when disks are given; it must be the array's core, and
    // the array's core must then be the group's.
    if (count > 0) {
        const std::uint32_t disksCore = KX_CommonCoreNumber(disks, count);
        if (disksCore == 0) return KX_STS_INVALID_DEVICE_LIST;
        if (disksCore != arrayCore) return KX_STS_DEVICE_LIST_SPAN_MULTI_CORE;
    }
    if (arrayCore != group->number) return KX_STS_INVALID_LOGICAL_DEVICE;
    // Without a complete layout the driver chooses the disks of the split-off array.
    if (legs == 0 || width == 0 || static_cast<std::uint64_t>(legs) * width != count || count > kMaxMembers ||
        (type != LD_TYPE_STRIPE_MIRROR && type != LD_TYPE_VOLUME) || disks == nullptr) {
        // Any incomplete or mismatched layout, a type other than stripe-mirror or volume, or a
        // null list falls back to zero disks: 2 legs of 2 with 3 disks gives count, legs and width
        // 0, a 1,024-byte request and no disk entries written.
        type = LD_TYPE_STRIPE_MIRROR;
        count = legs = width = 0;
    }
    KX_RequestPlan plan;
    plan.tag = "KX_ApiSplitLogicalDevice";
    plan.size = requestSize(legs, width);
    plan.command = KX_CMD_SPLIT;
    // Split passes the caller's word through, unlike create and transform.
    plan.callerWord = callerWord;
    plan.fill = [type](unsigned char* block) {
        KX_PutU32(block, KX_SPLIT_TYPE, type);
        return KX_STS_SUCCESS;
    };
    // Captures array and disks as pointers, so the names must stay valid while KX_RunRequest runs.
    plan.resolve = [array, count, legs, width, disks, hide](KX_Core& core, unsigned char* block) {
        const KX_C_LogicalDevice* found = KX_ArrayNamed(core, array);
        if (found == nullptr) return KX_STS_LOGICAL_DEVICE_NOT_FOUND;
        putArrayReference(block, KX_SPLIT_ARRAY_ID, KX_SPLIT_ARRAY_DEVICE, KX_SPLIT_ARRAY_ROUTE, *found);
        KX_PutU32(block, KX_SPLIT_DISK_COUNT, count);
        KX_PutU32(block, KX_SPLIT_LEGS, legs);
        KX_PutU32(block, KX_SPLIT_WIDTH, width);
        KX_PutU32(block, KX_SPLIT_HIDE, hide);
        return resolveDisks(core, block, KX_SPLIT_DISKS, disks, count);
    };
    return KX_RunRequest(group, plan);
}

std::uint32_t KX_ApiCopyLogicalDevice(const KX_GroupRecord* group, const char* source,
                                      const char* destination, std::uint32_t start, std::uint32_t length,
                                      std::uint32_t unlink, std::uint32_t priority) {
    if (group == nullptr || source == nullptr || destination == nullptr) return KXTL_STS_INVALID_PARAMETER;
    // Both names must carry the group's core number; 0 or another core gives invalid logical
    // device.
    if (KX_CoreNumber(source) != group->number || KX_CoreNumber(destination) != group->number)
        return KX_STS_INVALID_LOGICAL_DEVICE;
    KX_RequestPlan plan;
    plan.tag = "KX_ApiCopyLogicalDevice";
    plan.size = KX_FIXED_REQUEST_SIZE;
    plan.command = KX_CMD_COPY;
    plan.callerWord = 0;
    plan.fill = [start, length, unlink, priority](unsigned char* block) {
        // MiB to sectors in 32 bits, as the driver has always been sent them.
        KX_PutU64(block, KX_COPY_START, static_cast<std::uint32_t>(start * 2048u));
        // As with start, 2,048 sectors of 512 bytes per MiB: a length of 10 gives 20,480; the
        // product is cut to 32 bits before it widens into the u64 field.
        KX_PutU64(block, KX_COPY_LENGTH, static_cast<std::uint32_t>(length * 2048u));
        KX_PutU32(block, KX_COPY_UNLINK, unlink);
        KX_PutU32(block, KX_COPY_PRIORITY, priority);
        return KX_STS_SUCCESS;
    };
    plan.resolve = [source, destination](KX_Core& core, unsigned char* block) {
        // Both names are looked up before either reference is written, so a missing one leaves
        // both reference fields untouched.
        const KX_C_LogicalDevice* from = KX_ArrayNamed(core, source);
        const KX_C_LogicalDevice* to = KX_ArrayNamed(core, destination);
        if (from == nullptr || to == nullptr) return KX_STS_LOGICAL_DEVICE_NOT_FOUND;
        putArrayReference(block, KX_COPY_SOURCE_ID, KX_COPY_SOURCE_DEVICE, KX_COPY_SOURCE_ROUTE, *from);
        putArrayReference(block, KX_COPY_DESTINATION_ID, KX_COPY_DESTINATION_DEVICE,
                          KX_COPY_DESTINATION_ROUTE, *to);
        return KX_STS_SUCCESS;
    };
    return KX_RunRequest(group, plan);
}
