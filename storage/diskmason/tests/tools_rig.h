#ifndef DISKMASON_TESTS_TOOLS_RIG_H
#define DISKMASON_TESTS_TOOLS_RIG_H
// The engine's SCSI utilities over a real SCSI host adapter: lsi8xxscsi.device with the
// 53C8xx model and drives on its bus, the device opened by the engine's device layer and
// requests served by its dispatcher on the test's task, with the engine's semaphore
// published so that a watcher task sees every progress notice.
#include "disk_rig.h"
#include "../engine/command_table.h"
#include <diskmason/records.h>
#include <lsi53c8xx/lsi53c8xx_chip.h>
#include <task_harness.h>
#include <array>
#include <map>
#include <string>
#include <vector>

class ToolsRig : public DiskRig {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The adapter (made once a test) with a drive at the id given.
    tavro::hw::ScsiTarget &AttachDisk(int id, ULONG blocks, ULONG blockSize = 512);
    tavro::hw::ScsiTarget &AttachCd(int id);
    // Starts the driver and opens the device through the engine.
    DM_DEVICE *Open();

    // One request on the opened device, served as the engine serves it; its result word.
    ULONG Serve(ULONG command, std::array<ULONG, 6> args);
    DM_MSG last_{};
    DM_DEVICE *dm_ = nullptr;

    // The notices posted while `run` runs: (word A, word B). When stopAt is not 0 the
    // watcher writes ~A into word A at that notice (counted from 1), as a front end that
    // wants the operation stopped does.
    std::vector<std::pair<ULONG, ULONG>> Watch(const std::function<void()> &run, ULONG stopAt = 0);

    std::unique_ptr<tavro::hw::Lsi53c8xx> adapter_;
    std::map<int, tavro::hw::ScsiBusTarget *> bus_; // by id
};

// Hex text of bytes, as the sg3-utils tools take it.
std::string HexText(const UBYTE *bytes, size_t n);

#endif
