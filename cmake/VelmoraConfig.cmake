# find_package(Velmora) gives:
#   Velmora::velmora  the shared library with the public classes
#   Velmora::core     the static core, where the development files of libbz2, OpenSSL and libpsl are at hand;
#                     find_package(Velmora REQUIRED COMPONENTS core) insists on it

include("${CMAKE_CURRENT_LIST_DIR}/VelmoraTargets.cmake")
set(Velmora_velmora_FOUND TRUE)

find_package(BZip2 QUIET)
find_package(OpenSSL 3 QUIET)
find_package(Threads QUIET)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
    pkg_check_modules(psl QUIET IMPORTED_TARGET GLOBAL libpsl)
endif()
if(BZIP2_FOUND AND OPENSSL_FOUND AND Threads_FOUND AND psl_FOUND)
    include("${CMAKE_CURRENT_LIST_DIR}/VelmoraCoreTargets.cmake")
    set(Velmora_core_FOUND TRUE)
endif()

foreach(Velmora_component IN LISTS Velmora_FIND_COMPONENTS)
    if(Velmora_FIND_REQUIRED_${Velmora_component} AND NOT Velmora_${Velmora_component}_FOUND)
        set(Velmora_FOUND FALSE)
        set(Velmora_NOT_FOUND_MESSAGE "The components are velmora and, with libbz2, OpenSSL 3 and libpsl, core.")
    endif()
endforeach()
