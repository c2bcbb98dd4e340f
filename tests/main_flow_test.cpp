// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// WinMain run inside the test process under the test seam, with every call it makes failed in
// turn: for each call and each n, the nth such call fails, until a run makes fewer than n. Some
// invariants hold for every outcome: the exit code and the side messages agree with the box, the
// box shows a whole report or the warning, the record is let go once and before the box, and the
// record is never written.
#include "FileMap.h"
#include "StatisticsReport.h"
#include "VXStatistics.h"
#include "controller_mapping.h"
#include "detached_statistics.h"
#include "sample_records.h"
#include "test_seam.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace {

using seam::Call;

constexpr char warningText[] = "Error opening statistics file vexmoor_stat.dat.";
constexpr char fallbackCaption[] = "Vexmoor statistics";

bool acquires(Call call) {
    return seam::factsOf(call).role == seam::Role::Acquires;
}

bool releases(Call call) {
    return seam::factsOf(call).role == seam::Role::Releases;
}

// Where the program finds the record: the controller's object, or the statistics file.
class Scenario {
  public:
    explicit Scenario(bool controllerRunning) : running(controllerRunning) {}
    ~Scenario() = default;
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    const char* name() const { return running ? "controller's object" : "statistics file"; }

    // Puts the record in place afresh before a run.
    bool prepare() {
        if (running) {
            if (!controller) {
                controller = std::make_unique<ControllerMapping>(record.bytes);
            }
            if (!controller->ok()) {
                return false;
            }
            std::memcpy(controller->record(), record.bytes, sizeof record.bytes);
            return true;
        }
        writeFile("vexmoor_stat.dat",
                  std::string(reinterpret_cast<const char*>(record.bytes), sizeof record.bytes));
        return true;
    }

    std::string recordNow() const {
        if (running) {
            return std::string(reinterpret_cast<const char*>(controller->record()),
                               sizeof record.bytes);
        }
        return readFile("vexmoor_stat.dat");
    }

    std::string recordAsPut() const {
        return std::string(reinterpret_cast<const char*>(record.bytes), sizeof record.bytes);
    }

  private:
    bool running;
    RecordImage record = firstUpdate();
    std::unique_ptr<ControllerMapping> controller;
};

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<seam::LoggedCall> log;
    std::vector<seam::CaughtBox> boxes;
    // What the run took and still held at its end; the seam counts from its reset.
    unsigned heldAfter = 0;
    unsigned localBlocksAfter = 0;
};

// Runs WinMain once, on a seam reset before with its failure rule set.
Outcome runWinMain() {
    Outcome outcome;
    seam::catchMessageBoxes();
    {
        const CapturedStreams streams;
        char commandLine[] = "";
        outcome.exitCode = WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
        outcome.out = streams.out();
        outcome.err = streams.err();
    }
    outcome.heldAfter = seam::heldObjects();
    outcome.localBlocksAfter = seam::heldLocalBlocks();
    outcome.log = seam::callLog();
    outcome.boxes = seam::caughtBoxes();
    detachStatistics(); // each run here is a process of its own
    reportStream.clear();
    reportStream.seekp(0);
    return outcome;
}

// The labels of the report's lines, each up to its tab, or the whole line.
std::vector<std::string> labelsOf(const std::string& text) {
    std::vector<std::string> labels;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        labels.push_back(line.substr(0, line.find('\t')));
    }
    return labels;
}

// Releases what a run's failed releases left held: under wine a mapping left open would keep the
// shared name taken for the runs after it.
void releaseLeftovers(const Outcome& run, Call failed, unsigned nth, bool once) {
    if (!releases(failed)) {
        return;
    }
    seam::resetSeam();
    unsigned count = 0;
    for (const seam::LoggedCall& logged : run.log) {
        if (logged.call != failed || ++count < nth || (once && count != nth)) {
            continue;
        }
        if (failed == Call::CloseHandle) {
            EXPECT_TRUE(CloseHandle(const_cast<void*>(logged.subject)));
        } else {
            EXPECT_TRUE(UnmapViewOfFile(logged.subject));
        }
    }
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// What every run must show, whatever failed. `failed` is the call made to fail, `failures` how
// many of its calls failed; `clean` is the run in which nothing failed.
void checkInvariants(const Scenario& scenario, const Outcome& run, const Outcome& clean,
                     Call failed, unsigned failures) {
    // A box that could not be shown ends the run with 1 and says so last on standard error.
    const bool boxFailed = failed == Call::MessageBoxA && failures > 0;
    const std::string boxError =
        "Cannot show the message box: " + systemText(seam::factsOf(Call::MessageBoxA).sweepError);
    const bool warned = run.out.find("Using memory log only.") != std::string::npos;
    EXPECT_EQ(run.exitCode, warned || boxFailed ? 1 : 0);
    EXPECT_EQ(warned, startsWith(run.err, "Cannot open statistics file: ")) << run.err;
    EXPECT_EQ(boxFailed, run.err.size() >= boxError.size() &&
                             run.err.compare(run.err.size() - boxError.size(), std::string::npos,
                                             boxError) == 0)
        << run.err;
    if (!warned) {
        EXPECT_EQ(run.out, "Using vexmoor_stat.dat log file.\n");
        EXPECT_EQ(run.err, boxFailed ? boxError : "");
    }

    ASSERT_EQ(run.boxes.size(), 1u);
    const seam::CaughtBox& box = run.boxes.front();
    EXPECT_TRUE(box.caption == clean.boxes.front().caption || box.caption == fallbackCaption)
        << box.caption;
    if (warned) {
        EXPECT_EQ(box.text, warningText);
        EXPECT_EQ(box.type, UINT{MB_ICONWARNING});
    } else {
        EXPECT_EQ(box.type, UINT{MB_ICONINFORMATION});
        EXPECT_EQ(labelsOf(box.text), labelsOf(clean.boxes.front().text)) << visible(box.text);
        // Only a failed locale call may change a line: it shows the value as numbers.
        if (failed != Call::GetDateFormatA && failed != Call::GetTimeFormatA) {
            EXPECT_EQ(box.text, clean.boxes.front().text);
        }
    }

    // Released once and before the box; each release made to fail leaves its object held.
    const unsigned leaked = releases(failed) ? failures : 0;
    EXPECT_EQ(box.heldObjects, leaked);
    EXPECT_EQ(run.heldAfter, leaked);
    EXPECT_EQ(run.localBlocksAfter, 0u) << "a local-heap block was not freed";
    const auto boxCall = std::find_if(run.log.begin(), run.log.end(), [](const auto& logged) {
        return logged.call == Call::MessageBoxA;
    });
    // A release of what was released before is a second release, unless something was
    // acquired meanwhile that may have been given the same address.
    for (auto logged = run.log.begin(); logged != run.log.end(); ++logged) {
        if (!releases(logged->call)) {
            continue;
        }
        EXPECT_LT(logged, boxCall) << "released after the box: " << run.log;
        const auto sameRelease = [&logged](const seam::LoggedCall& other) {
            return other == *logged;
        };
        const auto earlier =
            std::find_if(std::make_reverse_iterator(logged), run.log.rend(), sameRelease);
        if (earlier != run.log.rend()) {
            EXPECT_TRUE(
                std::any_of(earlier.base(), logged,
                            [](const seam::LoggedCall& between) { return acquires(between.call); }))
                << "released twice: " << run.log;
        }
    }

    EXPECT_EQ(scenario.recordNow(), scenario.recordAsPut()) << "the record was written";
}

// Fails the call's nth time (or every time from the nth on), for n = 1, 2, ... until a run makes
// fewer than n such calls; each run's exit code is added to `exitCodes`.
void sweepCall(Scenario& scenario, const Outcome& clean, Call call, bool once,
               std::vector<int>& exitCodes) {
    for (unsigned nth = 1;; ++nth) {
        SCOPED_TRACE(std::string(seam::nameOf(call)) + " #" + std::to_string(nth) +
                     (once ? " once" : " on"));
        ASSERT_LE(nth, 64u) << "the sweep does not end";
        ASSERT_TRUE(scenario.prepare());
        seam::resetSeam();
        seam::failCall(call, seam::factsOf(call).sweepError, nth, once);
        const Outcome run = runWinMain();
        const unsigned calls = seam::callCount(call);
        const bool reached = calls >= nth;
        const unsigned failures = !reached ? 0 : once ? 1 : calls - nth + 1;
        checkInvariants(scenario, run, clean, call, failures);
        releaseLeftovers(run, call, nth, once);
        exitCodes.push_back(run.exitCode);
        if (!reached) {
            return;
        }
    }
}

TEST(MainFlow, EveryCallFailedInTurnKeepsTheInvariants) {
    const ScopedLocale locale("en_US.UTF-8");
    for (const bool controllerRunning : {false, true}) {
        const ScopedWorkDirectory directory;
        Scenario scenario(controllerRunning);
        SCOPED_TRACE(scenario.name());
        ASSERT_TRUE(scenario.prepare());
        seam::resetSeam();
        const Outcome clean = runWinMain();
        ASSERT_EQ(clean.exitCode, 0) << clean.err;
        ASSERT_EQ(clean.boxes.size(), 1u);
        EXPECT_EQ(clean.boxes.front().text, firstUpdateReport);
        checkInvariants(scenario, clean, clean, Call::Count, 0);

        // The calls to fail are those the clean run made, so a call the program comes to make
        // is swept without a change here; the list says which calls a clean run makes.
        std::set<Call> made;
        for (const seam::LoggedCall& logged : clean.log) {
            made.insert(logged.call);
        }
        for (std::size_t index = 0; index < std::size(seam::callFacts); ++index) {
            const auto call = static_cast<Call>(index);
            const seam::MadeIn when = seam::factsOf(call).madeIn;
            const bool expected = when == seam::MadeIn::Always ||
                                  (when == seam::MadeIn::FromFile && !controllerRunning);
            EXPECT_EQ(made.count(call), expected ? 1u : 0u)
                << seam::nameOf(call) << (expected ? " not seen" : " seen in a clean run");
        }
        // Each call fails once at its nth time, and from its nth time on, as a resource that is
        // gone stays gone.
        std::vector<int> exitCodes;
        for (const Call call : made) {
            for (const bool once : {true, false}) {
                sweepCall(scenario, clean, call, once, exitCodes);
            }
        }
        const auto runs = static_cast<unsigned>(exitCodes.size());
        const auto warnings =
            static_cast<unsigned>(std::count(exitCodes.begin(), exitCodes.end(), 1));
        seam::resetSeam();
        // Both outcomes occur, or the sweep has stopped reaching the failure path.
        EXPECT_GT(warnings, 0u);
        EXPECT_LT(warnings, runs);
        std::cout << scenario.name() << ": " << made.size() << " calls, " << runs << " runs, "
                  << warnings << " warnings\n";
    }
}

// The controller's object loses its backing (natively the shared-memory object cut to nothing,
// under wine its file cut by the Linux host, on Windows a share gone): the program attaches, its
// copy of the record fails, and it takes the warning path with the system's text for an invalid
// file, and exit 1. The copy does not fail because a rule of the seam says so: the seam only
// watches it.
TEST(MainFlow, AControllerRecordThatCannotBeReadGivesTheWarning) {
    const ScopedLocale locale("en_US.UTF-8");
    const ScopedWorkDirectory directory;
    const RecordImage record = firstUpdate();
#ifdef _WIN32
    const char* backing = "controller_stat.dat";
    const ControllerMapping controller(record.bytes, backing);
#else
    const char* backing = "/dev/shm/VXStatistics";
    const ControllerMapping controller(record.bytes);
#endif
    ASSERT_TRUE(controller.ok());
    seam::resetSeam();
    // Cut once the program holds its view, before its first copy.
    bool cut = false;
    seam::beforeCall(Call::CopyFromView, [&cut, backing](unsigned copy) {
        if (copy == 1) {
            cut = cutFileUnderItsViews(backing, 0);
        }
    });
    const Outcome run = runWinMain();
    ASSERT_TRUE(cut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Using vexmoor_stat.dat log file.\nUsing memory log only.\n");
    EXPECT_EQ(visible(run.err),
              visible("Cannot open statistics file: " + systemText(ERROR_FILE_INVALID)));
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes.front().text, warningText);
    EXPECT_EQ(run.heldAfter, 0u);
    EXPECT_FALSE(std::filesystem::exists("vexmoor_stat.dat"));
    seam::resetSeam();
}

} // namespace
