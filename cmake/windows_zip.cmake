# Writes the Windows zip so that one commit always makes the same bytes: its files copied side
# by side with fixed modes and stamped with SOURCE_DATE_EPOCH (or the last commit's time), then
# zipped in a fixed order with no extra fields (which would carry the builder's user, group and
# access times) and the times in UTC (a zip entry's time is otherwise the local time).
# Usage: cmake -DSOURCE=DIR -DPROGRAM=lha-guide.exe -DZIP=zip -DSTAGING=DIR -DOUTPUT=FILE.zip
#        -P windows_zip.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
lha_source_date_epoch(${SOURCE} epoch)

file(REMOVE_RECURSE ${STAGING})
file(MAKE_DIRECTORY ${STAGING})
set(files lha-guide.exe README.md LICENSE)
file(COPY_FILE ${PROGRAM} ${STAGING}/lha-guide.exe)
file(COPY_FILE ${SOURCE}/README.md ${STAGING}/README.md)
file(COPY_FILE ${SOURCE}/LICENSE ${STAGING}/LICENSE)
file(CHMOD ${STAGING}/lha-guide.exe FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${STAGING}/README.md ${STAGING}/LICENSE
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(COMMAND touch -d @${epoch} ${files} WORKING_DIRECTORY ${STAGING}
                COMMAND_ERROR_IS_FATAL ANY)

# zip adds to an archive that is there already.
file(REMOVE ${OUTPUT})
set(ENV{TZ} UTC)
execute_process(COMMAND ${ZIP} -X -q -9 ${OUTPUT} ${files}
                WORKING_DIRECTORY ${STAGING} COMMAND_ERROR_IS_FATAL ANY)
