/*
 * Builds a two-entry resource table and checks the lookup. Type and name must both match, case is
 * ignored in each, the entry's own data pointer and size come back, and an empty table finds
 * nothing.
 */
#include "platform/EmbeddedResource.h"

#include <gtest/gtest.h>

TEST(ResourceTable, FindsByTypeAndNameWithoutRegardToCase) {
    static const unsigned char one[] = {1, 2, 3};
    static const unsigned char eleven[] = {11};
    const EmbeddedResource entries[] = {
        {"1A", "A1", one, sizeof one},
        {"11A", "A11", eleven, sizeof eleven},
    };
    const ResourceTable table(entries);
    ASSERT_NE(table.Find(u"1a", u"a1"), nullptr);
    EXPECT_EQ(table.Find(u"1A", u"A1")->Data, one);
    EXPECT_EQ(table.Find(u"11a", u"A11")->Size, 1u);
    EXPECT_EQ(table.Find(u"1A", u"A11"), nullptr) << "type and name must both match";
    EXPECT_EQ(table.Find(u"2A", u"A2"), nullptr);
    EXPECT_EQ(ResourceTable().Find(u"1A", u"A1"), nullptr);
}
