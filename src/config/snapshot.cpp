#include "config/snapshot.h"

#include "channel/group_record.h"
#include "channel/kx_status.h"
#include "config/config_text.h"
#include "config/config_tokenizer.h"
#include "config/snapshot_parser.h"

namespace {

constexpr std::uint32_t kTextCapacity = 524288;

// The loader's work area: the text and the token buffer are as large as the text may be, so no
// token is ever cut.
struct SnapshotWorkArea {
    char text[kTextCapacity];
    char token[kTextCapacity];
    ConfigTokenizer tokenizer;
};

}  // namespace

int LoadConfigSnapshot(const KX_GroupRecord* group, ConfigSnapshot* snapshot, SnapshotLoadError* error) {
    if (error != nullptr) *error = SnapshotLoadError{SnapshotProblem::kNoText};
    if (snapshot == nullptr) return 0;
    snapshot->ControllerCount = 0;
    snapshot->DiskCount = 0;
    snapshot->ArrayCount = 0;
    snapshot->SepCount = 0;
    if (group == nullptr) return 0;

    // Not cleared: the text is terminated where the writer ends it and the tokenizer reads no further, so
    // only the pages the text and its tokens use are ever touched, and a second load reuses them. Loads
    // never nest.
    static SnapshotWorkArea workArea;
    SnapshotWorkArea* work = &workArea;
    work->text[0] = '\0';
    int result = 0;
    const std::uint32_t status =
        KX_ApiGetCoreConfigString(group, work->text, kTextCapacity, false, true, false);
    if (status == KX_STS_SUCCESS) {
        startConfigTokenizer(&work->tokenizer, work->text, kTextCapacity, work->token, kTextCapacity);
        result = parseConfigSnapshot(&work->tokenizer, snapshot, error);
    } else if (error != nullptr) {
        error->status = status;
    }
    return result;
}

std::string describeSnapshotLoadError(const SnapshotLoadError& error) {
    static const char* const kProblems[] = {"no error", "no text", "syntax error", "too large"};
    std::string text = kProblems[static_cast<int>(error.problem)];
    if (error.problem != SnapshotProblem::kSyntax && error.problem != SnapshotProblem::kTooLarge) return text;
    text += " in ";
    text += error.record[0] != '\0' ? error.record : "the text";
    if (error.recordNumber >= 0) text += " " + std::to_string(error.recordNumber);
    text += " at ";
    text += error.field[0] != '\0' ? error.field : "its number";
    text += " (text offset " + std::to_string(error.textOffset) + ")";
    return text;
}
