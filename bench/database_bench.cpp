// The ISAM engine beside SQLite in one run, on one machine, in one scratch folder: a million
// inserts of fixed and of variable records into a set of two indexes, random lookups by each
// key, range scans and a full walk, random rewrites that change a key, random deletes,
// reopen and count; rates are medians of three runs, each run a process of its own. Then
// the binding's line: the banner's cache record through mGroveFile beside the engine's own
// calls. Not run by the tests.
//   database_bench [records] [--buffers N] [--data-buffers N] [--sectors N] [--runs N]
//                  [--only engine|sqlite|binding] [--no-defaults]
//   (--no-defaults leaves out SQLite with its defaults, slow on large runs)
// SQLite is built by tools/setup; without it the SQLite columns say so.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/database/database_sides.h"

namespace {

using Results = std::map<std::string, double>;

// Runs one side in a child process (this program with "--side ...") and collects its
// result lines; an empty map when the side failed.
Results RunChild(const std::string& arguments, int* exitCode)
{
    // The child is this same program, quoted in case its path has spaces, followed by the side's
    // arguments.
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string command = std::string("\"") + program + "\" " + arguments;
    // The pipe's handles are made inheritable so the child can write to it, but the read end is
    // then made not inheritable, so only the write end passes to the child.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION child{};
    Results results;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        *exitCode = -1;
        return results;
    }
    // The parent's copy of the write end must be closed, or ReadFile would never see the pipe end
    // when the child exits and the loop below would wait forever.
    CloseHandle(writeEnd);
    std::string output;
    char chunk[4096];
    DWORD got = 0;
    // All output is drained before waiting on the child, so a child writing more than the pipe
    // holds never blocks on a full pipe.
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0)
        output.append(chunk, got);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    *exitCode = int(code);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    CloseHandle(readEnd);
    size_t at = 0;
    // Each "RESULT name value" line gives one entry; a line that doesn't parse is skipped, a
    // repeated name keeps its last value, and the search moves 7 characters past each find.
    while ((at = output.find("RESULT ", at)) != std::string::npos) {
        char name[64];
        double value = 0;
        if (sscanf(output.c_str() + at, "RESULT %63s %lf", name, &value) == 2)
            results[name] = value;
        at += 7;
    }
    // Any nonzero exit discards the lines read, so a side failing halfway counts as failed rather
    // than giving partial figures.
    return code == 0 ? results : Results{};
}

// One table column: its child arguments, the medians by result name, and a failure message that
// stays empty while every run succeeds.
struct Column {
    const char* title;
    std::string arguments;
    Results medians;
    std::string failure;
};

std::string SideArguments(const char* side, bool variable, const dbbench::SideOptions& o, bool defaults)
{
    // The positions must match RunSide's argv[3] to argv[9]; with the defaults this gives "--side
    // engine fixed 1000000 2048 32 100000 off 6144". No tenth argument is sent, so these sides
    // never run shared.
    return std::string("--side ") + side + " " + (variable ? "variable" : "fixed") + " " + std::to_string(o.records) +
           " " + std::to_string(o.buffers) + " " + std::to_string(o.sectors) + " " + std::to_string(o.perOperation) +
           " " + (defaults ? "defaults" : "off") + " " + std::to_string(o.dataBuffers);
}

void Measure(Column& column, int runs)
{
    std::map<std::string, std::vector<double>> all;
    for (int run = 0; run < runs; ++run) {
        int code = 0;
        Results results = RunChild(column.arguments, &code);
        // The first failed run stops the column before any median is taken, so its cells all show
        // "-"; exit code 2 is read as a side that was not built.
        if (results.empty()) {
            column.failure = code == 2 ? "not built (run tools/setup)" : "failed (" + std::to_string(code) + ")";
            return;
        }
        for (const auto& r : results)
            all[r.first].push_back(r.second);
        fprintf(stderr, "  %s: run %d of %d, %.1f s\n", column.title, run + 1, runs, results["elapsed_s"]);
    }
    // Medians per result name; a name that some runs lacked has fewer values behind it.
    for (const auto& values : all)
        column.medians[values.first] = bench::Median(values.second);
}

void PrintTable(const std::vector<Column>& columns)
{
    struct Row {
        const char* label;
        const char* key;
        const char* format;
    };
    // Keys match the names the sides report; reported names not listed here, such as the found
    // counts, are collected but not shown.
    const Row rows[] = {
        {"inserts/s, 1,000 per transaction", "insert_rate", "%14.0f"},
        {"inserts/s, one per transaction", "insert_per_op_rate", "%14.0f"},
        {"lookups/s by key a (10% absent)", "lookup_a_rate", "%14.0f"},
        {"lookups/s by key b (10% absent)", "lookup_b_rate", "%14.0f"},
        {"scans/s of 1,000 records by key a", "scan_rate", "%14.1f"},
        {"full walk by key a, records/s", "walk_rate", "%14.0f"},
        {"rewrites/s changing key a", "rewrite_rate", "%14.0f"},
        {"deletes/s", "delete_rate", "%14.0f"},
        {"reopen and count, ms", "reopen_count_ms", "%14.1f"},
        {"file MB after the load", "load_mb", "%14.1f"},
        {"file MB after the deletes", "deleted_mb", "%14.1f"},
        {"peak memory MB", "peak_mb", "%14.1f"},
        {"elapsed s (one run)", "elapsed_s", "%14.1f"},
    };
    // Labels take 36 columns and each cell 16: two spaces before a 14-wide number, or "-"
    // right-aligned where a column has no such result.
    printf("%-36s", "case (medians)");
    for (const Column& c : columns)
        printf("%16s", c.title);
    printf("\n");
    for (const Row& row : rows) {
        printf("%-36s", row.label);
        for (const Column& c : columns) {
            auto it = c.medians.find(row.key);
            if (it == c.medians.end()) {
                printf("%16s", "-");
                continue;
            }
            char cell[32];
            snprintf(cell, sizeof cell, row.format, it->second);
            printf("  %s", cell);
        }
        printf("\n");
    }
    // Failed columns are named under the table with their reason.
    for (const Column& c : columns)
        if (!c.failure.empty())
            printf("%s: %s\n", c.title, c.failure.c_str());
}

int RunSide(int argc, char** argv)
{
    // argv[1] is "--side" and argv[2] the side; argv[3] to argv[9] are the values SideArguments
    // writes, and argv[10] may say "shared".
    if (argc < 10)
        return 2;
    dbbench::SideOptions o;
    o.variable = strcmp(argv[3], "variable") == 0;
    o.records = uint32_t(atol(argv[4]));
    o.buffers = atoi(argv[5]);
    o.sectors = atoi(argv[6]);
    o.perOperation = uint32_t(atol(argv[7]));
    o.sqliteDefaults = strcmp(argv[8], "defaults") == 0;
    o.dataBuffers = atoi(argv[9]);
    o.shared = argc > 10 && strcmp(argv[10], "shared") == 0;
    if (strcmp(argv[2], "engine") == 0)
        return dbbench::RunEngineSide(o);
    if (strcmp(argv[2], "sqlite") == 0)
        return dbbench::RunSqliteSide(o);
    if (strcmp(argv[2], "binding") == 0)
        return dbbench::RunBindingSide(o);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], "--side") == 0)
        return RunSide(argc, argv);
    dbbench::SideOptions o;
    int runs = 3;
    std::string only;
    bool sqliteDefaults = true;
    // Flags with values consume the next argument; any other argument is read as the record count,
    // the last one winning.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--buffers" && i + 1 < argc)
            o.buffers = atoi(argv[++i]);
        else if (arg == "--data-buffers" && i + 1 < argc)
            o.dataBuffers = atoi(argv[++i]);
        else if (arg == "--sectors" && i + 1 < argc)
            o.sectors = atoi(argv[++i]);
        else if (arg == "--runs" && i + 1 < argc)
            runs = atoi(argv[++i]);
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--no-defaults")
            sqliteDefaults = false;
        else
            o.records = uint32_t(atol(argv[i]));
    }
    // A tenth of the records, at most 100,000: 1,000,000 records give 100,000 and 50,000 give
    // 5,000.
    o.perOperation = std::min<uint32_t>(o.records / 10, 100000);
    // A copy used only for the SQLite-defaults column, its one-per-transaction inserts cut to a
    // hundredth of the records and at most 2,000: 1,000,000 records give 2,000.
    dbbench::SideOptions slow = o;
    // SQLite's defaults flush the disk at every commit: one per operation is measured on
    // fewer inserts.
    slow.perOperation = std::min<uint32_t>(o.records / 100, 2000);
    // With the defaults: (2048 + 6144) buffers x 32 x 128 bytes = 8192 x 4096 bytes = 32.0 MB.
    printf("database bench: %u records; engine node cache %d and data buffers %d, each of %d bytes "
           "(%.1f MB in all), SQLite page cache set to the same bytes where durability is off; "
           "medians of %d runs\n",
           o.records, o.buffers, o.dataBuffers, o.sectors * 128,
           double(o.buffers + o.dataBuffers) * o.sectors * 128 / 1048576.0, runs);
    if (only.empty() || only == "engine" || only == "sqlite") {
        // Fixed and then variable records, each layout printing its own table once all its columns
        // are measured.
        for (bool variable : {false, true}) {
            std::vector<Column> columns;
            // "--only sqlite" drops the engine column and "--only engine" drops both SQLite
            // columns; with no --only all three are kept.
            if (only != "sqlite")
                columns.push_back({"engine", SideArguments("engine", variable, o, false), {}, ""});
            if (only != "engine") {
                columns.push_back({"SQLite off/off", SideArguments("sqlite", variable, o, false), {}, ""});
                if (sqliteDefaults)
                    columns.push_back({"SQLite defaults", SideArguments("sqlite", variable, slow, true), {}, ""});
            }
            for (Column& c : columns)
                Measure(c, runs);
            printf("\n%s records (%s):\n", variable ? "variable-length" : "fixed-length",
                   variable ? "21 bytes and a payload of 20 to 400" : "100 bytes");
            PrintTable(columns);
            fflush(stdout);
        }
    }
    if (only.empty() || only == "binding") {
        // The binding side gets its positional arguments filled with fixed, zeros and off.
        Column binding{"binding", "--side binding fixed 0 0 0 0 off 0", {}, ""};
        Measure(binding, runs);
        printf("\nthe banner's cache record, 100,000 in random order (program's engine: 16 buffers of 4096 bytes):\n");
        if (!binding.failure.empty()) {
            printf("binding: %s\n", binding.failure.c_str());
            // A failed binding run ends the program with 1; the tables already printed stay.
            return 1;
        }
        double directAdd = binding.medians["direct_add_rate"];
        double boundAdd = binding.medians["binding_add_rate"];
        double directFind = binding.medians["direct_find_rate"];
        double boundFind = binding.medians["binding_find_rate"];
        printf("%-36s%15s%15s%15s\n", "case (medians)", "engine calls", "mGroveFile", "binding costs");
        // The cost is how much faster the direct calls are: 200,000 direct adds/s against 160,000
        // through the binding print 25.0%.
        printf("%-36s %14.0f %14.0f %13.1f%%\n", "adds/s", directAdd, boundAdd, (directAdd / boundAdd - 1) * 100);
        printf("%-36s %14.0f %14.0f %13.1f%%\n", "finds/s by number", directFind, boundFind,
               (directFind / boundFind - 1) * 100);
    }
    return 0;
}
