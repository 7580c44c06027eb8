# Renders one Markdown file of a program's manual as a page of its own (console_web_manual):
# cmake -DCMARK_GFM=... -DMARKDOWN=file.md -DPAGE=file.html -DLOOK=manual.html -DPROGRAM=title -P
execute_process(COMMAND "${CMARK_GFM}" --extension table --extension autolink --extension strikethrough
                        "${MARKDOWN}"
                OUTPUT_VARIABLE MANUAL_BODY RESULT_VARIABLE status ERROR_VARIABLE problem)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm could not render ${MARKDOWN}: ${problem}")
endif()
# A link to another page of the manual names its Markdown file: the rendered page is its .html.
# The fragment's group always takes part (maybe empty): CMake refuses \2 for a group that did not.
string(REGEX REPLACE "href=\"([^\":/.][^\":]*)\\.md((#[^\"]*)?)\"" "href=\"\\1.html\\2\"" MANUAL_BODY
       "${MANUAL_BODY}")
set(MANUAL_TITLE "${PROGRAM} manual")
if(MANUAL_BODY MATCHES "<h1>([^<]*)</h1>")
  set(MANUAL_TITLE "${CMAKE_MATCH_1}")
endif()
configure_file("${LOOK}" "${PAGE}" @ONLY)
