#include "arrays/create_copy_command.h"

#include <gtest/gtest.h>

namespace {

// Four 15-bit draws of the generator seeded with the low half of the first array's id; a taken id makes
// the next four draws the id.
TEST(CreateCopyDestinationId, DrawsAndSkipsTakenIds) {
    EXPECT_EQ(0x00261e2752f60985ull, createCopyDestinationId(0, nullptr, 0));
    const std::uint64_t first = 0x4c3eed1ba6990001ull;
    EXPECT_EQ(0x305e4b84529b6dedull, createCopyDestinationId(first, &first, 1));
    const std::uint64_t taken[] = {first, 0x305e4b84529b6dedull};
    EXPECT_EQ(0x1ba61f1d0bc349e7ull, createCopyDestinationId(first, taken, 2));
}

}  // namespace
