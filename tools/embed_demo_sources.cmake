# Writes OUTPUT, a C++ source holding every file of SOURCE_DIR as bytes, for
# tools/demo_sources.h. Run by the build (cmake -P) whenever a source changes.
file(GLOB _files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
list(SORT _files)
set(_body "")
set(_table "")
set(_n 0)
foreach(_name IN LISTS _files)
  file(READ ${SOURCE_DIR}/${_name} _hex HEX)
  string(LENGTH "${_hex}" _len)
  math(EXPR _size "${_len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," _bytes "${_hex}")
  string(APPEND _body "const char kFile${_n}[] = {${_bytes} 0};\n")
  string(APPEND _table "    {\"${_name}\", std::string_view(kFile${_n}, ${_size})},\n")
  math(EXPR _n "${_n} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from data/demo by tools/embed_demo_sources.cmake: do not edit.
#include \"tools/demo_sources.h\"

#include <array>
#include <utility>

namespace tav::tool {
namespace {

${_body}
const std::pair<std::string_view, std::string_view> kSources[] = {
${_table}};

} // namespace

std::optional<std::string_view> embeddedDemoSource(std::string_view name)
{
    for (const auto &[n, text] : kSources)
        if (n == name)
            return text;
    return std::nullopt;
}

} // namespace tav::tool
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
