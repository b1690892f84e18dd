# The player's words in other languages: xgettext collects every text marked with Tr, TrN or TrC
# (engine/i18n/translate.h) into the template facet.pot, and msgfmt --check compiles each
# translation of po/ into locale/<code>/LC_MESSAGES/facet.mo of the build, where the game finds
# it (game/content/asset_dir.cpp); it is installed beside the assets.
find_program(FACET_XGETTEXT xgettext REQUIRED)
find_program(FACET_MSGFMT msgfmt REQUIRED)

file(GLOB_RECURSE FACET_MARKED_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h
  ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/app/*.cpp)
list(FILTER FACET_MARKED_SOURCES EXCLUDE REGEX "/engine/i18n/")
list(SORT FACET_MARKED_SOURCES)
find_program(FACET_MSGCAT msgcat REQUIRED)
set(FACET_POT ${CMAKE_BINARY_DIR}/facet.pot)
set(FACET_CODE_POT ${CMAKE_BINARY_DIR}/facet_code.pot)
set(FACET_TITLES_POT ${CMAKE_BINARY_DIR}/picture_titles.pot)
file(GLOB FACET_CATALOGUE_MANIFESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/levels/*/manifest.json)
# The picture titles are made from the catalogues' ids, not marked in the code: a tool writes
# their entries, merged into the template with the marked texts.
add_custom_command(OUTPUT ${FACET_TITLES_POT}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/make_picture_titles_pot.py ${CMAKE_SOURCE_DIR}/assets/levels ${FACET_TITLES_POT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_picture_titles_pot.py ${FACET_CATALOGUE_MANIFESTS} VERBATIM)
add_custom_command(OUTPUT ${FACET_POT}
  COMMAND ${FACET_MSGCAT} --use-first --output-file=${FACET_POT} ${FACET_CODE_POT} ${FACET_TITLES_POT}
  DEPENDS ${FACET_CODE_POT} ${FACET_TITLES_POT} VERBATIM)
add_custom_command(OUTPUT ${FACET_CODE_POT}
  COMMAND ${FACET_XGETTEXT} --language=C++ --from-code=UTF-8 --keyword --keyword=Tr --keyword=TrN:1,2
    --keyword=TrC:1c,2 --keyword=TrNoop --flag=TrN:1:c-format --flag=TrN:2:c-format --add-comments=TRANSLATORS: --force-po
    --package-name=facet --package-version=${PROJECT_VERSION} --msgid-bugs-address=facet@facetgame.org
    --directory=${CMAKE_SOURCE_DIR} --output=${FACET_CODE_POT} --files-from=${CMAKE_BINARY_DIR}/facet_marked_sources.txt
  DEPENDS ${FACET_MARKED_SOURCES} ${CMAKE_BINARY_DIR}/facet_marked_sources.txt VERBATIM)
# The sources as paths from the source tree, so that the template's references read "game/...".
set(FACET_MARKED_LIST "")
foreach(src ${FACET_MARKED_SOURCES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  string(APPEND FACET_MARKED_LIST "${rel}\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/facet_marked_sources.txt CONTENT "${FACET_MARKED_LIST}")

file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS FACET_LANGUAGES REGEX "^[^#]")
set(FACET_MO_FILES "")
foreach(lang ${FACET_LANGUAGES})
  set(mo ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/facet.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES
    COMMAND ${FACET_MSGFMT} --check --output-file=${mo} ${CMAKE_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po VERBATIM)
  list(APPEND FACET_MO_FILES ${mo})
endforeach()
add_custom_target(facet_translations ALL DEPENDS ${FACET_POT} ${FACET_MO_FILES})

if(FACET_TESTS)
  add_test(NAME translations.complete_and_well_formed
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/translations/check_translations.py ${CMAKE_SOURCE_DIR} ${FACET_POT})
endif()
