// Command 16: rescan the channels for inserted or removed disks (1,024 bytes, nothing beyond the header).
// The model's disks are the channels' truth (the control interface inserts and removes them), so the
// rescan re-reads them: the configuration is reported anew under the next generation. Arrays taken
// off-line for removal come back when all their disks are present.
#include <vector>

#include "model/changes.h"
#include "model/lookups.h"
#include "wire/request.h"

namespace sim {

HandlerResult rescan(RequestContext& context) {
    Model& model = context.model;
    std::erase_if(model.removedArrays, [&](const LogicalDevice& device) {
        for (const Element& element : device.elements) {
            const Disk* disk = findDiskById(model, element.diskId);
            if (disk == nullptr || !disk->present) return false;
        }
        model.logicalDevices.push_back(device);
        return true;
    });
    advanceGeneration(model);
    return {};
}

}  // namespace sim
