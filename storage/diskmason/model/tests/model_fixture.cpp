/*
 * Builds the device record that the model tests work on and takes it down again. MakeDevice fills
 * a cleared record, takes the unit table and the units from the device pool and gives each unit a
 * pool of its own. TearDown goes the other way, unit pools first, because the units that point to
 * them live in the device pool. IDOS is shared by all suites: the first one opens it and later
 * ones find it set.
 */
#include "model_fixture.h"
#include <diskmason/unit_model.h>
#include <cstring>

struct DOSIFace *IDOS = nullptr;

void ModelTest::SetUpTestSuite() {
    if (IDOS) return;
    Library *dosBase = IExec->OpenLibrary("dos.library", 0);
    ASSERT_NE(dosBase, nullptr);
    IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dosBase, "main", 1, nullptr));
    ASSERT_NE(IDOS, nullptr);
}

DM_DEVICE *ModelTest::MakeDevice(const std::vector<DM_UNITADDR> &addresses) {
    device_ = static_cast<DM_DEVICE *>(IExec->AllocVec(sizeof(DM_DEVICE), MEMF_SHARED | MEMF_CLEAR));
    EXPECT_NE(device_, nullptr);
    strcpy(device_->dv_Name, "model.device");
    device_->dv_Pool = dm_device_pool_create();
    DM_DEVDEFAULTS &defaults = device_->dv_Defaults;
    defaults.dd_Device = device_;
    defaults.dd_HostID = 7;
    ULONG count = ULONG(addresses.size());
    // With no addresses dv_Units stays null from MEMF_CLEAR, and TearDown tests that before it
    // reads dv_Addresses[0].
    if (!count) return device_;
    device_->dv_Addresses = static_cast<DM_UNITADDR *>(IExec->AllocPooled(device_->dv_Pool, count * sizeof(DM_UNITADDR)));
    device_->dv_Units = static_cast<DM_UNIT *>(IExec->AllocPooled(device_->dv_Pool, count * sizeof(DM_UNIT)));
    for (ULONG i = 0; i < count; i++) {
        DM_UNITADDR a = addresses[i];
        // Each address carries the total, and TearDown takes its loop bound from the first. A byte
        // holds it, so at most 255 units fit.
        a.ua_Count = UBYTE(count);
        device_->dv_Addresses[i] = a;
        DM_UNIT &u = device_->dv_Units[i];
        u.du_Address = a;
        u.du_Defaults = &defaults;
        u.du_ScsiCmd = &device_->dv_ScsiCmd;
        u.du_Model.um_Pool = dm_unit_pool_create();
        EXPECT_NE(u.du_Model.um_Pool, nullptr);
    }
    return device_;
}

void ModelTest::TearDown() {
    // A failure a test injected must have been met by the allocation it aimed at.
    EXPECT_FALSE(tavro::AllocationFailurePending());
    tavro::FailAllocationAfter(-1);
    if (device_) {
        if (device_->dv_Units)
            for (ULONG i = 0; i < device_->dv_Addresses[0].ua_Count; i++)
                IExec->DeletePool(device_->dv_Units[i].du_Model.um_Pool);
        IExec->DeletePool(device_->dv_Pool);
        IExec->FreeVec(device_);
        device_ = nullptr;
    }
    SystemTest::TearDown();
}

// The name is stored as a length byte and its characters without a terminator: "DH0" becomes 3,
// 'D', 'H', '0'. It must not be null and must fit in the 31 characters after the length byte.
DM_PARTITION ModelTest::Partition(const char *name, ULONG lowCyl, ULONG highCyl) {
    DM_PARTITION p{};
    p.dp_Block.pb_ID = IDNAME_PARTITION;
    size_t n = strlen(name);
    p.dp_Block.pb_DriveName[0] = UBYTE(n);
    memcpy(p.dp_Block.pb_DriveName + 1, name, n);
    p.dp_Block.pb_Environment[DE_LOWCYL] = lowCyl;
    p.dp_Block.pb_Environment[DE_UPPERCYL] = highCyl;
    return p;
}
