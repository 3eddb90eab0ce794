// The page reads keys by their place on the keyboard, and leaves every key the program does not
// use to the browser.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "compat/raylib/web/key_codes.h"
#include "raylib.h"

namespace
{

struct CodeCase {
    const char *code;
    int key;
};

void PrintTo(const CodeCase &c, std::ostream *out)
{
    *out << '"' << c.code << '"';
}

class WebKeyCodes : public testing::TestWithParam<CodeCase>
{
};

TEST_P(WebKeyCodes, MapToTheProgramsKeys)
{
    EXPECT_EQ(web::keyFromCode(GetParam().code), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Keys, WebKeyCodes,
                         testing::Values(CodeCase{"ArrowUp", KEY_UP}, CodeCase{"ArrowDown", KEY_DOWN},
                                         CodeCase{"ArrowLeft", KEY_LEFT}, CodeCase{"ArrowRight", KEY_RIGHT},
                                         CodeCase{"Enter", KEY_ENTER}, CodeCase{"Space", KEY_SPACE},
                                         CodeCase{"Escape", KEY_ESCAPE}, CodeCase{"KeyP", KEY_P},
                                         CodeCase{"KeyF", KEY_F}, CodeCase{"KeyA", KEY_A}, CodeCase{"KeyD", KEY_D},
                                         CodeCase{"F11", KEY_F11},
                                         // Left to the browser: keys the program does not read, and near misses.
                                         CodeCase{"KeyW", KEY_NULL}, CodeCase{"Tab", KEY_NULL},
                                         CodeCase{"F5", KEY_NULL}, CodeCase{"NumpadEnter", KEY_NULL},
                                         CodeCase{"F1", KEY_NULL}, CodeCase{"keyp", KEY_NULL}, CodeCase{"", KEY_NULL}),
                         [](const testing::TestParamInfo<CodeCase> &row) {
                             const std::string code = row.param.code;
                             return code.empty() ? std::string("Empty") : code;
                         });

TEST(WebKeyCodes, NoCodeIsNoKey)
{
    EXPECT_EQ(web::keyFromCode(nullptr), KEY_NULL);
}

} // namespace
