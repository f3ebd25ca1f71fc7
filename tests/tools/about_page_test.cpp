// The maker's page: written by the asset tool beside the packs, whole and self-contained.
#include "tools/about_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

TEST(AboutPage, ShippedBesideThePacksAndNeedsNoNetwork) {
    std::ifstream in(std::string(GLOAMRUSH_DATA_DIR) + "/about/index.html", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), aboutPageHtml());
    EXPECT_NE(text.str().find("<title>Lumenfold"), std::string::npos);
    EXPECT_EQ(text.str().find("http"), std::string::npos);   // nothing to fetch
    EXPECT_NE(text.str().find("</html>"), std::string::npos);
}
