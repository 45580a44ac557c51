# The command-line front end is tested as a user runs it: the built program in a
# program folder of its own.
if(TARGET tovanix-cli)
  add_dependencies(test_convert tovanix-cli)
  target_compile_definitions(test_convert PRIVATE TOVANIX_CLI_PATH="$<TARGET_FILE:tovanix-cli>")
endif()

# The batch's sleep inhibitor against the stand-in logind of the platform tests.
if(TARGET logind_stand_in)
  add_dependencies(test_convert logind_stand_in)
  target_compile_definitions(test_convert PRIVATE LOGIND_STAND_IN_PATH="$<TARGET_FILE:logind_stand_in>")
endif()

# The probe service, and a program that uses it and ends (normally or killed), for the
# tests that no service outlives its program.
target_link_libraries(test_convert PRIVATE tovanix_program_folder)
if(TARGET tovanix-probe)
  add_executable(probe_service_user ${CMAKE_CURRENT_SOURCE_DIR}/convert/helpers/probe_service_user.cpp)
  target_link_libraries(probe_service_user PRIVATE tovanix_convert)
  add_dependencies(test_convert probe_service_user)
  target_compile_definitions(test_convert PRIVATE PROBE_SERVICE_USER_PATH="$<TARGET_FILE:probe_service_user>")
endif()

# A batch that keeps its queue, for the test that kills it in the middle.
add_executable(queue_batch_runner ${CMAKE_CURRENT_SOURCE_DIR}/convert/helpers/queue_batch_runner.cpp)
target_link_libraries(queue_batch_runner PRIVATE tovanix_convert)
add_dependencies(test_convert queue_batch_runner)
target_compile_definitions(test_convert PRIVATE QUEUE_BATCH_RUNNER_PATH="$<TARGET_FILE:queue_batch_runner>")
