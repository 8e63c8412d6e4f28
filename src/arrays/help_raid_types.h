// The "RAID Types" block that the create, create-copy and transform help pages share, as a string
// literal so that each page stays one constant text.
#pragma once

// clang-format off
#define VEZER_RAID_TYPES_HELP \
    "   RAID Types\n" \
    "   ----------\n" \
    "       -l,   --linear\n" \
    "             Single disk or concatenation of disks\n" \
    "       -v,   --volume\n" \
    "             Single disk or concatenation of disks\n" \
    "       -ra,  --raidable\n" \
    "             Single disk, RAIDAble\n" \
    "       -r0,  --raid0\n" \
    "             Stripe of two or more disks\n" \
    "       -r1,  --raid1\n" \
    "             Mirror of two disks\n" \
    "       -r1n, --raid1n\n" \
    "             Mirror of three or more disks\n" \
    "       -r10, --raid10\n" \
    "             Stripe set of mirror sets\n" \
    "       -r10n, --raid10n\n" \
    "             Stripe set of n-way mirror sets\n" \
    "       -r5,  --raid5\n" \
    "             Stripe set with parity, three to sixteen disks\n" \
    "       -r50, --raid50\n" \
    "             Stripe set of RAID5 sets\n" \
    "       -r6,  --raid6\n" \
    "             Stripe set with dual parity, four to sixteen disks\n" \
    "       -r60, --raid60\n" \
    "             Stripe set of RAID6 sets\n"
// clang-format on
