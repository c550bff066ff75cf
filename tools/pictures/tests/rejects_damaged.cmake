# grhtool must refuse a damaged picture file with a message and exit status 1, never crash or
# render it. Each case damages a good file made from ART in one way.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(good ${WORK}/good.grh)

function(run expect_rc expect_text)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc STREQUAL "${expect_rc}")
    message(FATAL_ERROR "'${ARGN}' exited with '${rc}', expected ${expect_rc}: ${err}")
  endif()
  if(NOT err MATCHES "${expect_text}")
    message(FATAL_ERROR "'${ARGN}' said '${err}', expected a message matching '${expect_text}'")
  endif()
endfunction()

# Writes bytes given as octal escapes, so that zero bytes survive.
function(bytes out)
  execute_process(COMMAND printf "${ARGN}" OUTPUT_FILE ${out} RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "printf failed")
  endif()
endfunction()

function(head_of count out)
  execute_process(COMMAND head -c ${count} ${good} OUTPUT_FILE ${out} RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "head failed")
  endif()
endfunction()

run(0 "^$" ${GRHTOOL} make ${ART} ${good})
file(SIZE ${good} good_size)
if(NOT good_size EQUAL 17)  # 7 header + 4 size + 3 rows of 2 bytes
  message(FATAL_ERROR "good.grh has ${good_size} bytes, expected 17")
endif()
run(0 "^$" ${GRHTOOL} png ${good} ${WORK}/good.png 3)

# case: file, expected message
head_of(5 ${WORK}/header_cut.grh)
head_of(16 ${WORK}/data_cut.grh)
file(COPY_FILE ${good} ${WORK}/extra.grh)
file(APPEND ${WORK}/extra.grh "A")
bytes(${WORK}/too_long.grh "\\375\\000\\000\\000\\000\\377\\377\\010\\000\\002\\000")
bytes(${WORK}/wrong_size.grh "\\375\\000\\000\\000\\000\\005\\000\\010\\000\\002\\000\\377")
bytes(${WORK}/empty.grh "")
set(cases
  header_cut  "too short for a picture file"
  data_cut    "file ends after 9 of its 10 data bytes"
  extra       "1 byte after the 10 data bytes its length field gives"
  too_long    "exceeds the largest picture buffer"
  wrong_size  "8 x 2 takes 6 data bytes, the length field says 5"
  empty       "too short for a picture file")
while(cases)
  list(POP_FRONT cases name text)
  run(1 "${text}" ${GRHTOOL} png ${WORK}/${name}.grh ${WORK}/${name}.png)
  if(EXISTS ${WORK}/${name}.png)
    message(FATAL_ERROR "${name}.grh was rejected but ${name}.png was written")
  endif()
endwhile()
# The art itself is text, not a picture file.
run(1 "not a picture file \\(type marker 0x3b" ${GRHTOOL} png ${ART} ${WORK}/art.png)
run(1 "cannot open" ${GRHTOOL} png ${WORK}/missing.grh ${WORK}/missing.png)
