# Copies the staged tree FROM to TO and gives every file one fixed time (2000-01-01), so the
# entry times the packer stores do not depend on when the data was built.
file(REMOVE_RECURSE ${TO})
file(COPY ${FROM}/ DESTINATION ${TO})
execute_process(COMMAND find ${TO} -type f -exec touch -d @946684800 {} + RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot set the file times under ${TO}")
endif()
