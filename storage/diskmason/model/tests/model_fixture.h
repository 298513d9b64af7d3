#ifndef DISKMASON_MODEL_FIXTURE_H
#define DISKMASON_MODEL_FIXTURE_H
// A device record with units, made as the engine makes them: the record from the
// platform's allocator, the unit table and units from the device pool, a pool per unit.
#include <diskmason/records.h>
#include <system_fixture.h>
#include <proto/dos.h>
#include <vector>

class ModelTest : public tavro::testing::SystemTest {
protected:
    static void SetUpTestSuite();

    void TearDown() override;

    // Units at these addresses (type, target, lun; the count is filled in).
    DM_DEVICE *MakeDevice(const std::vector<DM_UNITADDR> &addresses);
    DM_UNIT *Unit(ULONG index) { return &device_->dv_Units[index]; }
    // A partition entry with a drive name and cylinder range.
    static DM_PARTITION Partition(const char *name, ULONG lowCyl = 0, ULONG highCyl = 0);

    DM_DEVICE *device_ = nullptr;
};

#endif
