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
