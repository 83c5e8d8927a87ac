// The engine's test program. Run with "--child <scenario> ..." it is another process of the
// cross-process tests instead: "--child writer ..." one of the shared set's writers,
// "--child mixed ..." a process of a mixed round, "--child openrace ..." a writer or opener of
// a round of opens racing writers, "--child freeing ..." the process that deletes a record
// another rewrites, "--child dupplace ..." the one that adds a record into a place another's
// rewrite keyed, "--child idround ..." a process of a round that rewrites, deletes and adds,
// "--child taker ..." the one that takes places again after another's read, "--child
// elsewhere ..." the one that does so from another Wine prefix, "--child ownkey ..." the one
// that adds or rewrites a record while another's rewrite holds its key, "--child onerecord
// ..." a writer or reader of a round on one record, "--child stopped ..." a change stopped
// before one of its writes until it is ended, "--child heldread ..." the probe of a read held
// while another handle changes the set, "--child readstress ..." a writer or reader of a round
// of reads beside writers, "--child roundstable ..." a writer or reader of a round of the table
// of shared rounds, "--child walkround ..." a writer or walker of a round of walks in physical
// order, "--child heldchange ..." a program stopped inside its change of a record, "--child
// lockorder ..." the program whose rewrites a read looking again meets, any other scenario the second process of the lock tests.
#include <gtest/gtest.h>

#include <cstring>

#include "mixed_workload.h"
#include "open_race_workload.h"

int RunLockChild(int argc, char** argv);
int RunSharedWriter(int argc, char** argv);
int RunFreeingChild(int argc, char** argv);
int RunDuplicatesPlaceChild(int argc, char** argv);
int RunRewrittenRoundChild(int argc, char** argv);
int RunTakerChild(int argc, char** argv);
int RunElsewhereChild(int argc, char** argv);
int RunOwnKeyChild(int argc, char** argv);
int RunOneRecordChild(int argc, char** argv);
int RunStoppedChangeChild(int argc, char** argv);
int RunHeldReadChild(int argc, char** argv);
int RunReadStressChild(int argc, char** argv);
int RunRoundsTableChild(int argc, char** argv);
int RunWalkRoundChild(int argc, char** argv);
int RunHeldChangeChild(int argc, char** argv);
int RunLockOrderChild(int argc, char** argv);

int main(int argc, char** argv)
{
    if (argc >= 3 && strcmp(argv[1], "--child") == 0) {
        if (strcmp(argv[2], "writer") == 0)
            return RunSharedWriter(argc, argv);
        if (strcmp(argv[2], "mixed") == 0)
            return dbtest::RunMixedChild(argc, argv);
        if (strcmp(argv[2], "openrace") == 0)
            return dbtest::RunOpenRaceChild(argc, argv);
        if (strcmp(argv[2], "freeing") == 0)
            return RunFreeingChild(argc, argv);
        if (strcmp(argv[2], "dupplace") == 0)
            return RunDuplicatesPlaceChild(argc, argv);
        if (strcmp(argv[2], "idround") == 0)
            return RunRewrittenRoundChild(argc, argv);
        if (strcmp(argv[2], "taker") == 0)
            return RunTakerChild(argc, argv);
        if (strcmp(argv[2], "elsewhere") == 0)
            return RunElsewhereChild(argc, argv);
        if (strcmp(argv[2], "ownkey") == 0)
            return RunOwnKeyChild(argc, argv);
        if (strcmp(argv[2], "onerecord") == 0)
            return RunOneRecordChild(argc, argv);
        if (strcmp(argv[2], "stopped") == 0)
            return RunStoppedChangeChild(argc, argv);
        if (strcmp(argv[2], "heldread") == 0)
            return RunHeldReadChild(argc, argv);
        if (strcmp(argv[2], "readstress") == 0)
            return RunReadStressChild(argc, argv);
        if (strcmp(argv[2], "roundstable") == 0)
            return RunRoundsTableChild(argc, argv);
        if (strcmp(argv[2], "walkround") == 0)
            return RunWalkRoundChild(argc, argv);
        if (strcmp(argv[2], "heldchange") == 0)
            return RunHeldChangeChild(argc, argv);
        if (strcmp(argv[2], "lockorder") == 0)
            return RunLockOrderChild(argc, argv);
        return RunLockChild(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
