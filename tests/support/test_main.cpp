/*
 * Calls RelogioNoFusoDaSessao before gtest reads its arguments and runs the tests.
 */
#include "fuso_sessao.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    kf::test::RelogioNoFusoDaSessao();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
