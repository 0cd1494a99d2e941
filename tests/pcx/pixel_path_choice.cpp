// The pcx suite on the screen decoder's path named by ZINDO_PIXEL_PATH
// (plain, avx2, avx512), which CTest sets for its runs of the screen tests
// on each path; without it the decoder takes the processor's quickest. A
// path the processor lacks skips the whole run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "display/pixel_path.h"

namespace {

struct PixelPathChoice : testing::Environment {
    void SetUp() override {
        const char* name = std::getenv("ZINDO_PIXEL_PATH");
        if (name == nullptr || *name == '\0') return;
        const struct {
            const char* name;
            PixelPath path;
        } paths[] = {{"plain", PixelPath::kPlain}, {"avx2", PixelPath::kAvx2}, {"avx512", PixelPath::kAvx512}};
        for (const auto& p : paths) {
            if (std::strcmp(name, p.name) != 0) continue;
            if (!ChoosePixelPath(p.path)) GTEST_SKIP() << "this processor has no " << name << " path";
            ASSERT_EQ(CurrentPixelPath(), p.path);
            return;
        }
        FAIL() << "ZINDO_PIXEL_PATH names no path: " << name;
    }
};

testing::Environment* const choice = testing::AddGlobalTestEnvironment(new PixelPathChoice);

}  // namespace
