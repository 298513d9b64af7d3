#ifndef DISKMASON_TESTS_SERVED_DISK_H
#define DISKMASON_TESTS_SERVED_DISK_H
// The engine serving on a process of its own, with one disk device held open in its
// open-device list as the device layer leaves it after an open, and a front end that
// drives it through the public port and reads and changes the records in place.
#include "front_end.h"
#include <diskmason/records.h>
#include <diskmason/unit_check.h>
#include <functional>

class ServedDisk : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // 512-byte blocks, 16 heads, 63 sectors, 1000 cylinders: 1008 blocks and 516096
    // bytes a cylinder; a fresh layout reserves cylinders 0..2.
    static constexpr ULONG kCylinderBytes = 1008 * 512;
    static constexpr ULONG kDosType = 0x444F5303; // "DOS" 3

    // One request on unit 0 (arg0), the other arguments as given; its result word.
    ULONG Ask(ULONG command, ULONG arg1 = 0, ULONG arg2 = 0, ULONG arg3 = 0, ULONG arg4 = 0, ULONG arg5 = 0,
              double value = 0);
    // The last request sent, as it came back.
    DM_MSG *Last() const { return last_; }

    // A fresh layout (forced) with no partitions.
    void FreshLayout();
    // A partition over low..high of kDosType after the last one, made through the port.
    void AddPartition(ULONG low, ULONG high);
    // The unit given a filesystem entry as the rigid-disk reader leaves one: header,
    // DOS type, version 1.0, the host id, with code of size bytes when size is not 0.
    DM_FILESYS *GiveFileSystem(ULONG dosType, ULONG size = 0);
    // The cylinder ranges of the unit's partitions, in order.
    std::vector<std::pair<ULONG, ULONG>> CylinderRanges() const;

    DM_UNIT *unit() const { return &device_->dv_Units[0]; }
    DM_UNITMODEL &live() const { return unit()->du_Model; }
    DM_PARTITION &partition(ULONG i) const { return live().um_Partitions[i]; }
    RigidDiskBlock &rdb() const { return live().um_RDB.ri_Block; }

    DM_DEVICE *device_ = nullptr;
    FrontEnd client_;
    DM_MSG *last_ = nullptr;
};

#endif
