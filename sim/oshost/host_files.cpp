#include "oshost/host_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "oshost/host_layout.h"
#include "oshost/pe_writer.h"

namespace sim {
namespace {

constexpr char kSystemFolder[] = "system32";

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

bool writeFile(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out) return true;
    *error = "cannot write " + path.string();
    return false;
}

}  // namespace

bool writeHostFiles(const Model& model, const std::string& dir, std::string* error) {
    const HostSettings& host = model.host;
    std::ostringstream description;
    description << "# The Windows host of rorudo-sim, read by vezer's POSIX platform layer.\n"
                << "system-directory=" << host.systemDirectory << "\n"
                << "system-folder=" << kSystemFolder << "\n";
    for (const VolumeLayout& volume : volumeLayouts(model))
        description << "drive=" << volume.letter << ":fixed\n";
    for (const HostDrive& drive : host.drives)
        description << "drive=" << drive.letter << ":" << drive.type << "\n";

    const std::filesystem::path drivers = std::filesystem::path(dir) / kSystemFolder / "drivers";
    std::error_code failed;
    std::filesystem::create_directories(drivers, failed);
    if (failed) {
        *error = "cannot create " + drivers.string() + ": " + failed.message();
        return false;
    }
    if (!writeFile(std::filesystem::path(dir) / "host.conf", description.str(), error)) return false;
    if (!host.driverFile) {
        std::filesystem::remove(drivers / "rorudo.sys", failed);
        return true;
    }
    const std::vector<std::uint8_t> image = writePeWithVersion(driverResource(host));
    return writeFile(drivers / "rorudo.sys", std::string(image.begin(), image.end()), error);
}

}  // namespace sim
