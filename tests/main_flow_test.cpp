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

bool frees(Call call) {
    return seam::factsOf(call).role == seam::Role::Frees;
}

// What hands out a local-heap block: the program's own allocation, and the system's text.
bool allocates(Call call) {
    return call == Call::LocalAlloc || call == Call::FormatMessageA;
}

// Where the program finds the record (the controller's object, or the statistics file), or what
// refuses it one: a folder in the file's place, and the object's name taken by something that is
// no mapping as well (natively a folder in /dev/shm, on Windows an event).
enum class Place { ControllersObject, StatisticsFile, RefusedFile, RefusedObjectAndFile };

class Scenario {
  public:
    explicit Scenario(Place where) : place(where) {}
    ~Scenario() {
#ifdef _WIN32
        if (nameTaken != nullptr) {
            CloseHandle(nameTaken);
        }
#else
        if (place == Place::RefusedObjectAndFile) {
            std::filesystem::remove("/dev/shm/VXStatistics");
        }
#endif
    }
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    const char* name() const {
        switch (place) {
        case Place::ControllersObject:
            return "controller's object";
        case Place::StatisticsFile:
            return "statistics file";
        case Place::RefusedFile:
            return "refused file";
        case Place::RefusedObjectAndFile:
            return "refused object and file";
        }
        return "?";
    }
    bool warns() const {
        return place == Place::RefusedFile || place == Place::RefusedObjectAndFile;
    }
    bool controllerRunning() const {
        return place == Place::ControllersObject;
    }

    // Puts the record in place afresh before a run.
    bool prepare() {
        switch (place) {
        case Place::ControllersObject:
            if (!controller) {
                controller = std::make_unique<ControllerMapping>(record.bytes);
            }
            if (!controller->ok()) {
                return false;
            }
            std::memcpy(controller->record(), record.bytes, sizeof record.bytes);
            return true;
        case Place::StatisticsFile:
            writeFile("vexmoor_stat.dat", recordAsPut());
            return true;
        case Place::RefusedObjectAndFile:
#ifdef _WIN32
            if (nameTaken == nullptr) {
                nameTaken = CreateEventA(nullptr, TRUE, FALSE, "VXStatistics");
            }
            if (nameTaken == nullptr) {
                return false;
            }
#else
            std::filesystem::create_directory("/dev/shm/VXStatistics");
#endif
            [[fallthrough]];
        case Place::RefusedFile:
            std::filesystem::create_directory("vexmoor_stat.dat");
            return std::filesystem::is_directory("vexmoor_stat.dat");
        }
        return false;
    }

    std::string recordNow() const {
        switch (place) {
        case Place::ControllersObject:
            return std::string(reinterpret_cast<const char*>(controller->record()),
                               sizeof record.bytes);
        case Place::StatisticsFile:
            return readFile("vexmoor_stat.dat");
        default:
            return "";
        }
    }

    std::string recordAsPut() const {
        return warns()
                   ? ""
                   : std::string(reinterpret_cast<const char*>(record.bytes), sizeof record.bytes);
    }

  private:
    Place place;
    RecordImage record = firstUpdate();
    std::unique_ptr<ControllerMapping> controller;
#ifdef _WIN32
    HANDLE nameTaken = nullptr;
#endif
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
    // The report's buffer is left unfrozen, so that the stream frees it at exit: a frozen buffer
    // refuses to grow.
    bool reportBufferFreed = false;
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
    outcome.reportBufferFreed = static_cast<bool>(reportStream << std::string(65536, ' '));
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

// Releases what a run's failed releases and frees left held: under wine a mapping left open would
// keep the shared name taken for the runs after it, and a block left would be a leak to the
// sanitizers.
void releaseLeftovers(const Outcome& run, Call failed, unsigned nth, bool once) {
    if (!releases(failed) && !frees(failed)) {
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
        } else if (failed == Call::LocalFree) {
            EXPECT_EQ(LocalFree(const_cast<void*>(logged.subject)), nullptr);
        } else {
            EXPECT_TRUE(UnmapViewOfFile(logged.subject));
        }
    }
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// Natively the folder under the controller's name, which may be no object of the controller's, is
// passed over with a line of its own, said the first time the process meets it.
Outcome withoutPassingOver(const Outcome& run) {
    Outcome seen = run;
    const std::string passedOver = "Passing over /dev/shm/VXStatistics: it is a folder.\n";
    if (seen.err.compare(0, passedOver.size(), passedOver) == 0) {
        seen.err.erase(0, passedOver.size());
    }
    return seen;
}

// What every run must show, whatever failed. `failed` is the call made to fail, `failures` how
// many of its calls failed; `clean` is the run in which nothing failed.
void checkInvariants(const Scenario& scenario, const Outcome& outcome, const Outcome& clean,
                     Call failed, unsigned failures) {
    const Outcome run = withoutPassingOver(outcome);
    // A box that could not be shown ends the run with 1 and says so last on standard error.
    const bool boxFailed = failed == Call::MessageBoxA && failures > 0;
    const std::string boxError =
        "Cannot show the message box: " + systemText(seam::factsOf(Call::MessageBoxA).sweepError);
    const bool warned = run.out.find("Using memory log only.") != std::string::npos;
    EXPECT_EQ(run.exitCode, warned || boxFailed ? 1 : 0);
    EXPECT_TRUE(run.reportBufferFreed);
    EXPECT_EQ(warned, startsWith(run.err, "Cannot open statistics file: ")) << run.err;
    EXPECT_EQ(boxFailed, run.err.size() >= boxError.size() &&
                             run.err.compare(run.err.size() - boxError.size(), std::string::npos,
                                             boxError) == 0)
        << run.err;
    if (!warned) {
        EXPECT_EQ(run.out, "Using vexmoor_stat.dat log file.\n");
        EXPECT_EQ(run.err, boxFailed ? boxError : "");
    } else {
        // The reason is the system's text, or its code when the text could not be had; never
        // empty, never another call's text.
        const std::string prefix = "Cannot open statistics file: ";
        const std::string reason =
            run.err.substr(prefix.size(), run.err.find('\n') - prefix.size());
        const bool textFailed = failed == Call::FormatMessageA && failures > 0;
        const bool asCode = reason.rfind("Error ", 0) == 0 &&
                            reason.find_first_not_of("0123456789", 6) == std::string::npos &&
                            reason.size() > 6;
        // Natively the stand-in takes the text's block with LocalAlloc, where the seam sees it.
        const bool textBlockFailed = textFailed || (failed == Call::LocalAlloc && failures > 0);
        EXPECT_TRUE(!textFailed || asCode) << run.err;
        EXPECT_TRUE(!asCode || textBlockFailed) << run.err;
        EXPECT_FALSE(reason.empty() || reason == "\r") << run.err;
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
    EXPECT_EQ(run.localBlocksAfter, frees(failed) ? failures : 0u)
        << "a local-heap block was not freed, or one whose free failed was freed";
    const auto boxCall = std::find_if(run.log.begin(), run.log.end(), [](const auto& logged) {
        return logged.call == Call::MessageBoxA;
    });
    // A release of what was released before is a second release, unless something was
    // acquired meanwhile that may have been given the same address.
    for (auto logged = run.log.begin(); logged != run.log.end(); ++logged) {
        if (!releases(logged->call) && !frees(logged->call)) {
            continue;
        }
        // The version block, where the caption lies, is freed after the box.
        EXPECT_TRUE(frees(logged->call) || logged < boxCall)
            << "released after the box: " << run.log;
        const auto sameRelease = [&logged](const seam::LoggedCall& other) {
            return other == *logged;
        };
        const auto earlier =
            std::find_if(std::make_reverse_iterator(logged), run.log.rend(), sameRelease);
        if (earlier != run.log.rend()) {
            const bool blocks = frees(logged->call);
            EXPECT_TRUE(std::any_of(earlier.base(), logged,
                                    [blocks](const seam::LoggedCall& between) {
                                        return blocks ? allocates(between.call)
                                                      : acquires(between.call);
                                    }))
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
        // The checks ask the system for texts too, which the rule must not fail.
        seam::resetSeam();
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

// Runs that show the report, and runs forced onto the warning path, whose own calls (the system's
// text, its conversion, freeing it) the report's runs never make.
TEST(MainFlow, EveryCallFailedInTurnKeepsTheInvariants) {
    const ScopedLocale locale("en_US.UTF-8");
    for (const Place place : {Place::StatisticsFile, Place::ControllersObject, Place::RefusedFile,
                              Place::RefusedObjectAndFile}) {
        const ScopedWorkDirectory directory;
        Scenario scenario(place);
        SCOPED_TRACE(scenario.name());
        ASSERT_TRUE(scenario.prepare());
        seam::resetSeam();
        const Outcome clean = runWinMain();
        ASSERT_EQ(clean.exitCode, scenario.warns() ? 1 : 0) << clean.err;
        ASSERT_EQ(clean.boxes.size(), 1u);
        EXPECT_EQ(clean.boxes.front().text, scenario.warns() ? warningText : firstUpdateReport);
        checkInvariants(scenario, clean, clean, Call::Count, 0);

        // The calls to fail are those the clean run made, so a call the program comes to make
        // is swept without a change here; the list says which calls a clean run that shows the
        // report makes, and a run on the warning path makes every call of that path.
        std::set<Call> made;
        for (const seam::LoggedCall& logged : clean.log) {
            made.insert(logged.call);
        }
        for (std::size_t index = 0; index < std::size(seam::callFacts); ++index) {
            const auto call = static_cast<Call>(index);
            const seam::MadeIn when = seam::factsOf(call).madeIn;
            if (scenario.warns()) {
                EXPECT_TRUE(when != seam::MadeIn::OnError || made.count(call) == 1)
                    << seam::nameOf(call) << " not seen on the warning path";
                continue;
            }
            const bool expected = when == seam::MadeIn::Always ||
                                  (when == seam::MadeIn::FromFile && !scenario.controllerRunning());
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
        if (scenario.warns()) {
            EXPECT_EQ(warnings, runs);
        } else {
            // Both outcomes occur, or the sweep has stopped reaching the failure path.
            EXPECT_GT(warnings, 0u);
            EXPECT_LT(warnings, runs);
        }
        std::cout << scenario.name() << ": " << made.size() << " calls, " << runs << " runs, "
                  << warnings << " exit 1;";
        for (const Call call : made) {
            std::cout << " " << seam::nameOf(call);
        }
        std::cout << "\n";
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
