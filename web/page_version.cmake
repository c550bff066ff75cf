# Writes the service worker into the page's folder with the list of the page's files it keeps and
# a version made from them, so every build that changes them is a new version. Run with -DDIR=
# -DWORKER= -DFILES=a,b,c.
string(REPLACE "," ";" _files "${FILES}")
set(_all "")
set(_list "'./'")
foreach(f IN LISTS _files)
  file(SHA256 ${DIR}/${f} _sum)
  string(APPEND _all "${f}:${_sum}\n")
  string(APPEND _list ", '${f}'")
endforeach()
string(SHA256 _version "${_all}")
string(SUBSTRING ${_version} 0 16 _version)
file(READ ${WORKER} _text)
string(REPLACE "@PAGE_VERSION@" "${_version}" _text "${_text}")
string(REPLACE "@PAGE_FILES@" "${_list}" _text "${_text}")
file(WRITE ${DIR}/service-worker.js "${_text}")
