# Writes the service worker into the page's folder with a version made from the page's files,
# so every build that changes them is a new version. Run with -DDIR= -DWORKER= -DFILES=a,b,c.
string(REPLACE "," ";" _files "${FILES}")
set(_all "")
foreach(f IN LISTS _files)
  file(SHA256 ${DIR}/${f} _sum)
  string(APPEND _all "${f}:${_sum}\n")
endforeach()
string(SHA256 _version "${_all}")
string(SUBSTRING ${_version} 0 16 _version)
file(READ ${WORKER} _text)
string(REPLACE "@PAGE_VERSION@" "${_version}" _text "${_text}")
file(WRITE ${DIR}/service-worker.js "${_text}")
