#ifndef DISKMASON_TESTS_DISK_RIG_H
#define DISKMASON_TESTS_DISK_RIG_H
// The engine's device layer over the real disk driver: SiI0680 cards with drive models,
// the driver loaded by name, the engine's lists built as at start-up. Disk images are
// made by Debian's tools on the host.
#include "../../ata/framework/tests/driver_fixture.h"
#include <string>

std::string HostRun(const std::string &command);

class DiskRig : public ata_test::DriverTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // A FAT image of the given 512-byte sectors made by mkfs.fat and mcopy, as a disk.
    std::unique_ptr<tavro::hw::AtaDisk> FatDisk(const std::string &name, ULONG sectors);
    // An ATAPI CD drive at the place given, without a medium.
    tavro::hw::AtapiDrive &CdDrive(tavro::hw::Sii0680Card &card, int channel, int position);
    // An ISO image made by genisoimage, put into the drive.
    void InsertIso(tavro::hw::AtapiDrive &drive);
    // Starts the driver with the cards on the bus (its records stay for good), once.
    void StartDriver();
    std::string Scratch(const std::string &name) const { return tavro::testing::TreeRoot() + "/" + name; }
};

#endif
