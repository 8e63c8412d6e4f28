/*
 * Turns the model's disk kind, disk state, array state, task kind and task state enumerations into
 * the 32-bit codes the configuration records carry, with one switch per enumeration. encodeDisk
 * writes the two disk codes, and encodeLogicalDevice writes the array and task codes.
 */
#include "wire/codes.h"

namespace sim {

std::uint32_t diskKindCode(DiskKind kind) {
    switch (kind) {
        case DiskKind::Disk:
            return 0x1200;
        case DiskKind::Core:
            return 0x1201;
        case DiskKind::Legacy:
            return 0x1203;
        case DiskKind::Foreign:
            return 0x1204;
        // Unknown maps to 0x1202, which sits between Core and Legacy, so the codes do not follow
        // the enumerator order.
        case DiskKind::Unknown:
            return 0x1202;
    }
    // Reached only for a value outside the named enumerators, such as an integer cast to DiskKind;
    // it gets the same code as Unknown.
    return 0x1202;
}

std::uint32_t diskStateCode(DiskState state) {
    switch (state) {
        case DiskState::Online:
            return 0x3000;
        case DiskState::Offline:
            return 0x3001;
        case DiskState::SmartError:
            return 0x3002;
        case DiskState::Locked:
            return 0x3004;
    }
    // A state outside the named enumerators is reported with the Offline code.
    return 0x3001;
}

std::uint32_t arrayStateCode(ArrayState state) {
    switch (state) {
        case ArrayState::Normal:
            return 512;
        case ArrayState::Critical:
            return 513;
        case ArrayState::Offline:
            return 514;
        case ArrayState::OutOfDate:
            return 515;
        case ArrayState::Locked:
            return 516;
    }
    // A state outside the named enumerators is reported as Offline, 514.
    return 514;
}

// Each task kind after None takes the next integer up from 21332, so Rebuild is 21336; None is 0,
// and a record with no task carries a zero word.
std::uint32_t taskKindCode(TaskKind kind) {
    switch (kind) {
        case TaskKind::None:
            return 0;
        case TaskKind::Transform:
            return 21332;
        case TaskKind::Create:
            return 21333;
        case TaskKind::Check:
            return 21334;
        case TaskKind::Copy:
            return 21335;
        case TaskKind::Rebuild:
            return 21336;
        case TaskKind::CheckBitmap:
            return 21337;
        case TaskKind::FlushBitmap:
            return 21338;
        case TaskKind::Zero:
            return 21339;
        case TaskKind::SecureErase:
            return 21340;
    }
    // An out-of-range kind falls back to None's 0.
    return 0;
}

std::uint32_t taskStateCode(TaskState state) {
    switch (state) {
        case TaskState::None:
            return 0;
        case TaskState::Started:
            return 41377;
        case TaskState::Paused:
            return 41378;
        case TaskState::Shutdown:
            return 41379;
        case TaskState::Failed:
            return 41380;
        case TaskState::Stopped:
            return 41381;
        case TaskState::Completed:
            return 41382;
        case TaskState::NotCompleted:
            return 41383;
        case TaskState::Removed:
            return 41384;
    }
    // An out-of-range state falls back to None's 0.
    return 0;
}

}  // namespace sim
