# The suite as WebAssembly under Node (ctest --preset web), so matches are shown to come out the
# same in the browser build as natively. Left out: what needs the desktop (windows, the headless
# EGL context, the GPU, the trackpaint executable run as a process), the file analytics writer
# (it has a thread; the browser build has none), reading the locale from the environment (the
# browser asks the page instead) and the comparison with the native C++
# library's to_chars, which this library lacks; the kill tests (they fork); OpenAL Soft's loopback
# device (the browser's OpenAL mixes in Web Audio, out of reach of a test).
# The web server and its databases (native only).
list(FILTER TP_TEST_SOURCES EXCLUDE REGEX
  "/tests/(app/.*|platform/(server|database)/.*|platform/window/GameWindowTest|engine/render/GlBackendTest|platform/offscreen/OffscreenContextTest|game/GameViewTest|platform/analytics/(File)?AnalyticsClient(Kill)?Test|platform/storage/FilePreferenceStoreKillTest|platform/locale/DecimalSeparatorTest|engine/math/FloatTextCharconvTest|platform/audio/OpenAlAudioTest)\\.cpp$")
add_executable(trackpaint_tests ${TP_TEST_SOURCES})
target_include_directories(trackpaint_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(trackpaint_tests PRIVATE "SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/support/WebDeathTests.h")
target_link_libraries(trackpaint_tests PRIVATE trackpaint_lib GTest::gtest GTest::gmock GTest::gtest_main)
target_compile_definitions(trackpaint_tests PRIVATE
  TP_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  TP_BENCH_DIR="${PROJECT_SOURCE_DIR}/bench"
  TP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  TP_TRACKPAINT_BIN=""
  TP_FULL_SWEEPS=0)
target_link_options(trackpaint_tests PRIVATE
  -sNODERAWFS=1          # the fixtures, content and temporary folders of the host
  -sEXIT_RUNTIME=1       # the exit code is the suite's result
  -sENVIRONMENT=node
  -sTOTAL_STACK=8MB)
# Tests that run the native executable as a process, or threads of their own (the solver); the preference
# file's pipes and other processes' leftovers, and the file-kind attacks on content and replays
# (Node's file system has neither FIFOs nor processes to ask after, nor links that loop); the
# writers through links in the data folder (they use the events file's writer thread).
# The side-by-side plays of the stress levels (encounter passes, drawn or headless) compare two
# native runs with each other; they add minutes under Node and nothing the golden match lacks.
set(TP_WEB_SKIPPED "MatchRunner.CommandLineExitCodes:ContentFileKinds.EveryContentFileInPlaceOfItsFileIsAClearError:ContentFileKinds.ALevelFileInPlaceOfItsFileIsAnErrorWhereGameJsonNamesIt:ContentFileKinds.AReplayInPlaceOfItsFileIsAClearError:LevelGenerator.AnyNumberOfJobsMakesTheSameRun:Replay.SimAndShot*:LevelSolver.*:DifficultyCheck.*:StressLevels.*:EncounterPass.*:VisualsOff.*:FilePreferenceStoreTest.ALinkLoopOrAPipeIsNeitherReadNorReplaced:FilePreferenceStoreTest.TemporaryFilesOfKilledSavesAreRemoved:DataFolder.NoWriterWritesThroughALinkOutOfTheFolder:DataFolder.ALinkedDataFolderAndLinksInsideItKeepWorking")
add_test(NAME wasm.suite COMMAND trackpaint_tests --gtest_filter=-${TP_WEB_SKIPPED})
# The golden matches and our own maths on their own, so that a difference shows by name; at
# least one test must run and pass.
add_test(NAME wasm.golden_match COMMAND trackpaint_tests
  --gtest_filter=GoldenMatch.*:Trig.*:EaseFrames.*:MatchRunner.SameScriptSameDocument*)
set_tests_properties(wasm.golden_match PROPERTIES PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [1-9]"
  FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
set_tests_properties(wasm.suite wasm.golden_match PROPERTIES TIMEOUT 900)
