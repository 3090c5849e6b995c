# Include folders made in the build tree. A library's folder, include/<library>/, holds links to
# the headers it offers, at their usual paths (engine/core/node.h): a target sees the headers of
# the libraries it links and no others, so an include the link graph does not allow fails to
# compile, and a src/ folder stays its library's own. The folders are made anew at each
# configure; a header added or removed makes the build configure again (CONFIGURE_DEPENDS).
set(HEADER_FOLDERS ${CMAKE_BINARY_DIR}/include)

# link_headers(folder out_var globs... [EXCEPT paths...]): links in <folder> to the headers the
# globs match (paths relative to the source root, each folder named: no recursion); their
# relative paths in <out_var>.
function(link_headers folder out_var)
  cmake_parse_arguments(LH "" "" "EXCEPT" ${ARGN})
  set(headers "")
  foreach(glob ${LH_UNPARSED_ARGUMENTS})
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${glob})
    list(APPEND headers ${found})
  endforeach()
  if(LH_EXCEPT)
    list(REMOVE_ITEM headers ${LH_EXCEPT})
  endif()
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  foreach(header ${headers})
    get_filename_component(dir ${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${folder}/${header} SYMBOLIC)
  endforeach()
  set(${out_var} ${headers} PARENT_SCOPE)
endfunction()

# offer_headers(library PUBLIC globs... [PRIVATE globs...] [EXCEPT paths...]): the PUBLIC headers
# for whoever links the library, the PRIVATE ones (its src/) for its own sources and, through
# the property PRIVATE_HEADER_FOLDER, its own tests. The library joins the table of layers.
function(offer_headers library)
  cmake_parse_arguments(OH "" "" "PUBLIC;PRIVATE;EXCEPT" ${ARGN})
  get_target_property(type ${library} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  link_headers(${HEADER_FOLDERS}/${library} public ${OH_PUBLIC} EXCEPT ${OH_EXCEPT})
  target_include_directories(${library} ${scope} ${HEADER_FOLDERS}/${library})
  set(private "")
  if(OH_PRIVATE)
    set(private_folder ${HEADER_FOLDERS}/${library}.private)
    link_headers(${private_folder} private ${OH_PRIVATE})
    target_include_directories(${library} PRIVATE ${private_folder})
    set_target_properties(${library} PROPERTIES PRIVATE_HEADER_FOLDER ${private_folder})
  endif()
  set_target_properties(${library} PROPERTIES LAYER_HEADERS "${public}" LAYER_PRIVATE_HEADERS "${private}")
  set_property(GLOBAL APPEND PROPERTY LAYER_LIBRARIES ${library})
endfunction()

# add_header_folder(target globs...): an INTERFACE target offering the headers the globs match
# (the tests' and benchmarks' fixtures), outside the table of layers.
function(add_header_folder target)
  add_library(${target} INTERFACE)
  link_headers(${HEADER_FOLDERS}/${target} headers ${ARGN})
  target_include_directories(${target} INTERFACE ${HEADER_FOLDERS}/${target})
endfunction()

# The layers a library links: its direct links that offer headers, looking through the
# INTERFACE bundles (engine, game) to what they link.
function(_layer_links target out_var)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  get_property(layers GLOBAL PROPERTY LAYER_LIBRARIES)
  set(out "")
  foreach(link ${links})
    if(link IN_LIST layers)
      list(APPEND out ${link})
    elseif(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      get_target_property(link_type ${link} TYPE)
      if(NOT imported AND link_type STREQUAL "INTERFACE_LIBRARY")
        _layer_links(${link} through)
        list(APPEND out ${through})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES out)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()

# _json_list(out_var items...): the items as a JSON array of strings.
function(_json_list out_var)
  list(TRANSFORM ARGN PREPEND "\"")
  list(TRANSFORM ARGN APPEND "\"")
  list(JOIN ARGN ", " items)
  set(${out_var} "[${items}]" PARENT_SCOPE)
endfunction()

# write_layer_table(file): each library of the layers with its sources, its public and private
# headers and the layers it links, as JSON, for tests/layers/check_layers.py. Called once every
# target is defined.
function(write_layer_table file)
  get_property(layers GLOBAL PROPERTY LAYER_LIBRARIES)
  set(entries "")
  foreach(library ${layers})
    get_target_property(sources ${library} SOURCES)
    get_target_property(source_dir ${library} SOURCE_DIR)
    set(relative "")
    foreach(source ${sources})
      if(sources AND NOT source MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
        list(APPEND relative ${source})
      endif()
    endforeach()
    get_target_property(public ${library} LAYER_HEADERS)
    get_target_property(private ${library} LAYER_PRIVATE_HEADERS)
    if(NOT private)
      set(private "")
    endif()
    _layer_links(${library} links)
    _json_list(sources_json ${relative})
    _json_list(public_json ${public})
    _json_list(private_json ${private})
    _json_list(links_json ${links})
    list(APPEND entries "  \"${library}\": {\"sources\": ${sources_json},\n    \"headers\": ${public_json},\n    \"private\": ${private_json},\n    \"links\": ${links_json}}")
  endforeach()
  list(JOIN entries ",\n" body)
  file(CONFIGURE OUTPUT ${file} CONTENT "{\n${body}\n}\n" @ONLY)
endfunction()
