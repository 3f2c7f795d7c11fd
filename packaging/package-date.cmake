# Read by cpack before it writes the package: unless the caller gives
# SOURCE_DATE_EPOCH, every date in the package is that of the last commit,
# so that the same source always gives the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_FACTURE_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE date_of_commit OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND date_of_commit MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} "${date_of_commit}")
    else()
        message(WARNING "No commit to date the package from and no SOURCE_DATE_EPOCH: "
                        "its dates are the time of this build")
    endif()
endif()
