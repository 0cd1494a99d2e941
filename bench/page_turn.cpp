// What a page turn costs outside its two fades, on the sample issue: every
// menu page and every article page drawn as the reader turns to it (the
// text rows, the page's pictures, the page indicator), each turn timed with
// its fades and, apart, the two fades alone, so the figure a person waits
// for between the fades is the difference. Run in the folder that holds
// the issue (build/bin after scripts/build.sh).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/article_reader.h"
#include "app/browser_state.h"
#include "app/menu_browser.h"
#include "app/page_redraw.h"
#include "reader_screens.h"
#include "resources/issue_lookups.h"
#include "resources/issue_tables.h"

namespace {

using Clock = std::chrono::steady_clock;

bool started = false;

bool StartReader(benchmark::State& state) {
    if (!std::filesystem::exists("zelkofru.n")) {
        state.SkipWithError("run in the folder that holds the issue (zelkofru.n)");
        return false;
    }
    if (!started) {
        // The start-up's dialog goes to the console, which RunStartUp
        // silences; the figures still go to standard output.
        std::fflush(stdout);
        const int console = dup(STDOUT_FILENO);
        RunStartUp([](int, const ScreenFrame&) {});
        std::fflush(stdout);
        dup2(console, STDOUT_FILENO);
        close(console);
    }
    started = true;
    return true;
}

struct Turn {
    uint8_t article;  // 0: a menu page
    uint8_t page;
};

std::vector<Turn> EveryPage() {
    std::vector<Turn> turns;
    for (uint8_t page = 1; page <= kMenuPageCount; ++page) turns.push_back({0, page});
    for (uint8_t a = 1; a <= kArticleCount; ++a)
        for (int32_t p = 1; p <= ArticlePageTotal(a); ++p) turns.push_back({a, static_cast<uint8_t>(p)});
    return turns;
}

// Each iteration turns to every page once. The reader's virtual clock runs
// on through the fades (a day at most), hence the fixed counts of
// iterations.
void BM_PageTurnWithFades(benchmark::State& state) {
    if (!StartReader(state)) return;
    const std::vector<Turn> turns = EveryPage();
    double total = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (const Turn& turn : turns) {
            if (turn.article == 0) {
                BrowserState.MenuPage = turn.page;
                const Clock::time_point start = Clock::now();
                DrawMenuPage(turn.page);
                seconds += std::chrono::duration<double>(Clock::now() - start).count();
                continue;
            }
            if (turn.page == 1) {
                BrowserState.CurrentArticle = turn.article;
                LoadArticle(turn.article);
            }
            BrowserState.ArticlePage = turn.page;
            const Clock::time_point start = Clock::now();
            DrawArticlePage(turn.page);
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["pages"] = double(turns.size());
    state.counters["us_per_turn"] = 1e6 * total / double(state.iterations() * turns.size());
}

// The two fades of a turn with nothing drawn between them.
void BM_PageTurnFadesOnly(benchmark::State& state) {
    if (!StartReader(state)) return;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        BeginPageRedraw();
        EndPageRedraw();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

}  // namespace

BENCHMARK(BM_PageTurnWithFades)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PageTurnFadesOnly)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

BENCHMARK_MAIN();
