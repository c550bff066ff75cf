# psf2font reads version 1 (gzip-compressed, as console-data ships it) and version 2 fonts,
# takes the first 256 glyphs after the header, and refuses fonts that are not 8 x 8.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Glyph k of the fixtures: rows k, 1, 2, 3, 4, 5, 6, 0x80 (octal escapes for printf).
set(glyphs "")
foreach(k RANGE 0 255)
  math(EXPR o1 "${k} / 64")
  math(EXPR o2 "(${k} / 8) % 8")
  math(EXPR o3 "${k} % 8")
  string(APPEND glyphs "\\${o1}${o2}${o3}\\001\\002\\003\\004\\005\\006\\200")
endforeach()
string(REPEAT "\\377" 8 extra)  # a 257th glyph, never taken

function(bytes out)
  string(JOIN "" format ${ARGN})
  execute_process(COMMAND printf "${format}" OUTPUT_FILE ${out} RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "printf failed")
  endif()
endfunction()

function(convert font expect_rc expect_text)
  execute_process(COMMAND ${PSF2FONT} ${font} ${WORK}/out.inc
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc STREQUAL "${expect_rc}" OR NOT err MATCHES "${expect_text}")
    message(FATAL_ERROR "${font}: exit '${rc}', '${err}'; expected ${expect_rc}, '${expect_text}'")
  endif()
endfunction()

function(check_table what)
  file(STRINGS ${WORK}/out.inc lines REGEX "^{")
  list(LENGTH lines count)
  list(GET lines 0 first)
  list(GET lines 200 g200)
  list(GET lines 255 last)
  if(NOT count EQUAL 256
     OR NOT first STREQUAL "{0x00,0x01,0x02,0x03,0x04,0x05,0x06,0x80},  // 0"
     OR NOT g200 STREQUAL "{0xc8,0x01,0x02,0x03,0x04,0x05,0x06,0x80},  // 200"
     OR NOT last STREQUAL "{0xff,0x01,0x02,0x03,0x04,0x05,0x06,0x80},  // 255")
    message(FATAL_ERROR "${what}: ${count} glyphs, first '${first}', 200 '${g200}', last '${last}'")
  endif()
endfunction()

# Version 1, 512-glyph mode, gzip-compressed.
bytes(${WORK}/v1.psf "\\066\\004\\001\\010${glyphs}${glyphs}")
execute_process(COMMAND gzip -f ${WORK}/v1.psf RESULT_VARIABLE rc)
convert(${WORK}/v1.psf.gz 0 "^$")
check_table("version 1")

# Version 2 with a header of 36 bytes (4 more than the fields), 257 glyphs.
bytes(${WORK}/v2.psf "\\162\\265\\112\\206\\000\\000\\000\\000\\044\\000\\000\\000\\000\\000\\000\\000"
  "\\001\\001\\000\\000\\010\\000\\000\\000\\010\\000\\000\\000\\010\\000\\000\\000\\000\\000\\000\\000"
  "${glyphs}${extra}")
convert(${WORK}/v2.psf 0 "^$")
check_table("version 2")

# case: bytes, expected message
bytes(${WORK}/tall.psf "\\066\\004\\000\\020${glyphs}${glyphs}")
bytes(${WORK}/short.psf "\\066\\004\\000\\010\\000\\000")
bytes(${WORK}/other.psf "not a font")
convert(${WORK}/tall.psf 1 "glyphs are 8 x 16, an 8 x 8 font is needed")
convert(${WORK}/short.psf 1 "ends inside its glyphs")
convert(${WORK}/other.psf 1 "not a PSF font")
convert(${WORK}/missing.psf 1 "cannot open")
