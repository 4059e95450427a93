#include "support/Processes.h"

#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString child = QStringLiteral(ROAMCRAFT_BIN_DIR "/roamcraft-test-memory-child");
constexpr long MiB = 1024;

bench::ProcessRun runChild(const QStringList& arguments) {
    return bench::runProcess(QStringList{child} + arguments);
}

// The measuring process holds 200 MB while its children run: a child started the way a
// benchmark starts one takes on the high-water mark of its parent's memory at its exec, and no
// figure may show it.
class MeasuredChild : public ::testing::Test {
protected:
    void SetUp() override {
        held_.assign(size_t(200) << 20, 0);
        std::memset(held_.data(), 1, held_.size());
        const bench::ProcessRun empty = runChild({QStringLiteral("touch"), QStringLiteral("0")});
        ASSERT_TRUE(empty.ok);
        baseline_ = empty.peakKiB;
    }
    std::vector<char> held_;
    long baseline_ = 0;
};

TEST_F(MeasuredChild, ATinyChildIsTinyWhateverItsParentHolds) {
    EXPECT_GT(baseline_, 0);
    EXPECT_LT(baseline_, 10 * MiB);
}

TEST_F(MeasuredChild, EachProcessCountsItsOwnPeakAndProcessesAtOnceAddUp) {
    const struct {
        QStringList arguments;
        long ownKiB; // above the program's own baseline, each of its processes
        int processes;
    } cases[] = {
        {{QStringLiteral("touch"), QStringLiteral("50")}, 50 * MiB, 1},
        // The process ends from a thread other than its first.
        {{QStringLiteral("thread"), QStringLiteral("50")}, 50 * MiB, 1},
        // The child starts (vfork and exec) while its parent holds 30 MB.
        {{QStringLiteral("spawn"), QStringLiteral("30"), QStringLiteral("20")}, 50 * MiB, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const bench::ProcessRun run = runChild(c.arguments);
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(run.processes, c.processes);
        EXPECT_NEAR(run.peakKiB, c.ownKiB + c.processes * baseline_, 3 * MiB);
    }
}

TEST(RunProcess, AProgramThatFailsOrCannotStartIsNotOk) {
    EXPECT_FALSE(bench::runProcess({QStringLiteral("false")}).ok);
    EXPECT_FALSE(bench::runProcess({QStringLiteral("/nonexistent/program")}).ok);
    EXPECT_FALSE(bench::runProcess({QStringLiteral("roamcraft-no-such-program")}).ok);
    const bench::ProcessRun done = bench::runProcess({QStringLiteral("true")});
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.processes, 1);
}

} // namespace
