# cmake -DINCLUDE_DIR=DIR -DOUTPUT=FILE -P ListClasses.cmake
#
# SWIG can neither pair `get_` with `put_` nor apply a macro to every class. This reads the public headers and writes
# the calls of Velmora.i's macros that do so.

file(GLOB headers RELATIVE ${INCLUDE_DIR} ${INCLUDE_DIR}/velmora/*.h)
foreach(header ${headers})
    file(READ ${INCLUDE_DIR}/${header} text)
    if(NOT text MATCHES "class VELMORA_API ([A-Za-z0-9]+)")
        continue()
    endif()
    set(class ${CMAKE_MATCH_1})
    string(APPEND includes "%include <${header}>\n")

    if(text MATCHES "${class}\\(\\) = delete")
        string(APPEND calls "%static_class(${class})\n")
    else()
        string(APPEND calls "%owning_class(${class})\n")
    endif()

    string(REGEX MATCHALL "[^ ]+ get_[A-Za-z0-9]+\\(\\)" getters "${text}")
    foreach(getter ${getters})
        string(REGEX MATCH "(.+) get_(.+)\\(" getter ${getter})
        set(name ${CMAKE_MATCH_2})
        string(REPLACE DateTime Velmora::DateTime type ${CMAKE_MATCH_1})
        if(text MATCHES "void put_${name}\\(")
            string(APPEND calls "%property(${class}, ${type}, ${name})\n")
        else()
            string(APPEND calls "%read_only_property(${class}, ${type}, ${name})\n")
        endif()
    endforeach()
endforeach()
file(WRITE ${OUTPUT} "${calls}\n${includes}")
