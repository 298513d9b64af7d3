// The block checksum and the ordered factor list.
#include "model_fixture.h"
#include <diskmason/block_checksum.h>
#include <diskmason/factor_list.h>

TEST(BlockChecksum, ZerosAndEmptyCountsAreRightInBothForms) {
    ULONG block[128] = {};
    EXPECT_EQ(dm_checksum(block, 2, 128, 1), DM_SUM_RIGHT);
    EXPECT_EQ(dm_checksum(block, 2, 128, 0), DM_SUM_RIGHT);
    block[5] = 99;
    EXPECT_EQ(dm_checksum(block, 2, 0, 0), DM_SUM_RIGHT);
    EXPECT_EQ(block[2], 0u);
}

TEST(BlockChecksum, SetFormMakesTheSumZero) {
    ULONG block[128] = {};
    block[0] = 2;
    block[1] = 3; // sum 5
    EXPECT_EQ(dm_checksum(block, 2, 128, 1), DM_SUM_WRONG);
    EXPECT_EQ(block[2], 0u); // the check-only form changes nothing
    EXPECT_EQ(dm_checksum(block, 2, 128, 0), DM_SUM_SET);
    EXPECT_EQ(block[2], ULONG(-5));
    EXPECT_EQ(dm_checksum(block, 2, 128, 1), DM_SUM_RIGHT);

    // Wrap-around: the sum of large longwords is taken modulo 2^32.
    ULONG wrap[4] = {0xFFFFFFFF, 0, 0x80000000, 0x80000001};
    EXPECT_EQ(dm_checksum(wrap, 1, 4, 1), DM_SUM_RIGHT);
    wrap[3] = 0x80000002;
    EXPECT_EQ(dm_checksum(wrap, 1, 4, 0), DM_SUM_SET);
    EXPECT_EQ(wrap[1], 0xFFFFFFFFu);
}

TEST(BlockChecksum, CountFromTheBlockAndCountsThatCannotBeRight) {
    ULONG block[128] = {0x5244534B, 64, 0, 7};
    EXPECT_EQ(dm_checksum_block(block, 2, 1, 0), DM_SUM_SET);
    EXPECT_EQ(dm_checksum(block, 2, 64, 1), DM_SUM_RIGHT);
    block[100] = 1; // outside the summed longwords
    EXPECT_EQ(dm_checksum_block(block, 2, 1, 1), DM_SUM_RIGHT);

    // A checksum longword outside the summed range could not put the sum right.
    ULONG small[4] = {1, 2, 3, 4};
    EXPECT_EQ(dm_checksum(small, 3, 2, 0), DM_SUM_WRONG);
    EXPECT_EQ(small[3], 4u);
    // More longwords than a count can name are refused before any is read.
    EXPECT_EQ(dm_checksum(small, 0, DM_SUM_MAXLONGS + 1, 0), DM_SUM_WRONG);
    EXPECT_EQ(small[0], 1u);
}

class FactorList : public ModelTest {};

TEST_F(FactorList, TakesFromBothEndsAndAnswersOneWhenEmpty) {
    DM_FACTORLIST *list = dm_factors_new();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dm_factors_take_largest(list), 1u);
    EXPECT_EQ(dm_factors_take_smallest(list), 1u);
    for (ULONG v : {7u, 2u, 3u, 2u}) ASSERT_TRUE(dm_factors_add(list, v));
    EXPECT_EQ(list->fl_Count, 4u);
    EXPECT_EQ(dm_factors_take_largest(list), 7u);
    EXPECT_EQ(dm_factors_take_largest(list), 3u);
    EXPECT_EQ(dm_factors_take_smallest(list), 2u);
    EXPECT_EQ(list->fl_Count, 1u);
    EXPECT_EQ(dm_factors_take_smallest(list), 2u);
    EXPECT_EQ(dm_factors_take_largest(list), 1u);
    dm_factors_free(list);
}

TEST_F(FactorList, EqualValuesGoNearerTheHead) {
    DM_FACTORLIST *list = dm_factors_new();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(dm_factors_add(list, 5));
    MinNode *firstFive = list->fl_List.mlh_Head;
    for (ULONG v : {9u, 1u, 5u}) ASSERT_TRUE(dm_factors_add(list, v));
    std::vector<ULONG> values;
    std::vector<MinNode *> nodes;
    for (MinNode *n = list->fl_List.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        values.push_back(reinterpret_cast<DM_FACTORNODE *>(n)->fn_Value);
        nodes.push_back(n);
    }
    EXPECT_EQ(values, (std::vector<ULONG>{9, 5, 5, 1}));
    EXPECT_EQ(nodes[2], firstFive); // the later 5 stands in front of the earlier one
    EXPECT_EQ(list->fl_List.mlh_TailPred, nodes[3]);
    dm_factors_free(list);
}

TEST_F(FactorList, NoPoolNoList) {
    tavro::FailAllocationAfter(0);
    EXPECT_EQ(dm_factors_new(), nullptr);
    tavro::FailAllocationAfter(1); // the pool, then its first puddle
    EXPECT_EQ(dm_factors_new(), nullptr);
}
