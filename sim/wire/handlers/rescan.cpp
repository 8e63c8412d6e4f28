// Command 16: rescan the channels for inserted or removed disks (1,024 bytes, nothing beyond the header).
// The model's disks are the channels' truth (the control interface inserts and removes them), so the
// rescan re-reads them: the configuration is reported anew under the next generation.
#include "model/model_ops.h"
#include "wire/request.h"

namespace sim {

HandlerResult rescan(RequestContext& context) {
    advanceGeneration(context.model);
    return {};
}

}  // namespace sim
