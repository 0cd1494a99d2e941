# The source lists of the reader and its machines, shared by the main build
# (src/CMakeLists.txt), the fuzz build (fuzz/CMakeLists.txt) and the web
# build (web/CMakeLists.txt). A new file
# is listed here by hand.
set(ZINDO_SRC ${CMAKE_CURRENT_LIST_DIR})

# The program: five subsystems that know nothing of the platform beyond
# machine/machine.h.
set(ZINDO_PROGRAM_SOURCES
  app/article_export.cpp app/article_reader.cpp app/browse_pass.cpp
  app/browser_state.cpp app/load_block.cpp app/menu_browser.cpp
  app/music_keys.cpp app/page_redraw.cpp app/startup.cpp app/title_sequence.cpp
  resources/archive.cpp resources/issue_tables.cpp resources/pcx.cpp
  display/fade_rule.cpp display/fades.cpp display/font.cpp
  display/frame_buffer.cpp display/palette.cpp display/video_mode.cpp
  input/cursor.cpp input/hotspot_table.cpp input/hotspots.cpp
  input/keyboard.cpp input/mouse.cpp
  sound/module_load.cpp sound/player_interface.cpp sound/quick_setup.cpp
  sound/sound_config.cpp)

# The emulated PC every machine shares, the browser's too; it calls its
# backend through machine/backend.h.
set(ZINDO_MACHINE_PC_SOURCES
  machine/pc/bios_keyboard.cpp
  machine/pc/dos_memory.cpp machine/pc/frame_rgb.cpp machine/pc/host_pointer.cpp
  machine/pc/key_delivery.cpp machine/pc/key_map.cpp
  machine/pc/mouse_driver.cpp machine/pc/scan_codes.cpp machine/pc/shown_frame.cpp
  machine/pc/text_screen.cpp machine/pc/vesa_bios.cpp
  machine/pc/video_card.cpp machine/pc/written_video.cpp)

# The PC's part that only a machine running as a process of its own has:
# the end by a signal (its DOS files on the host's file system are in
# host/). The browser keeps its files in memory (machine/web/files.cpp)
# and gets no signals.
set(ZINDO_MACHINE_PC_PROCESS_SOURCES machine/pc/signal_end.cpp)

# The player's rules every machine shares: the far call's commands, the
# mixing format, a module's own length.
set(ZINDO_MACHINE_PLAYER_RULES_SOURCES
  machine/player/commands.cpp machine/player/mixing_format.cpp
  machine/player/module_length.cpp)

# The music player on libopenmpt (the browser brings libopenmpt as a
# worklet of its own: machine/web/player.cpp).
set(ZINDO_MACHINE_PLAYER_SOURCES machine/player/player.cpp)

# The headless machine: virtual time, scripted input, traces, PNG shots and
# WAV recordings.
set(ZINDO_MACHINE_HEADLESS_SOURCES
  machine/headless/audio.cpp machine/headless/clock.cpp
  machine/headless/command_line.cpp machine/headless/console.cpp
  machine/headless/keyboard.cpp machine/headless/mouse.cpp
  machine/headless/run.cpp
  machine/headless/script.cpp machine/headless/signals.cpp
  machine/headless/trace.cpp machine/headless/video.cpp
  machine/headless/wav_writer.cpp)

# The desktop machine's pure rules, which its unit tests link on their own.
set(ZINDO_MACHINE_SDL_RULES_SOURCES
  machine/sdl/command_line.cpp machine/sdl/host_folders.cpp
  machine/sdl/retrace_clock.cpp machine/sdl/scancode_map.cpp
  machine/sdl/screen_mapping.cpp machine/sdl/screen_scaler.cpp
  machine/sdl/screen_text.cpp machine/sdl/settings.cpp machine/sdl/window_place.cpp)

# The desktop machine: SDL2 window, input and audio, and the terminal.
set(ZINDO_MACHINE_SDL_SOURCES
  machine/sdl/audio.cpp machine/sdl/console.cpp machine/sdl/display_connection.cpp
  machine/sdl/events.cpp
  machine/sdl/frame_log.cpp machine/sdl/keyboard.cpp machine/sdl/mouse.cpp
  machine/sdl/presentation.cpp machine/sdl/process.cpp machine/sdl/saves.cpp machine/sdl/screenshot.cpp
  machine/sdl/terminal_console.cpp machine/sdl/video.cpp
  machine/sdl/window.cpp
  machine/sdl/window_icon.cpp)

# What the machines that run as a host process share: the files more than
# one of them writes (not the browser's, which offers its files as
# downloads) and the habits of their command lines.
set(ZINDO_MACHINE_HOST_SOURCES machine/host/command_line_words.cpp machine/host/dos_files.cpp
  machine/host/file_replacement.cpp
  machine/host/png_writer.cpp)

# The browser machine (built by web/ with Emscripten): the page's canvas,
# keys, mouse, files and audio worklet.
set(ZINDO_MACHINE_WEB_SOURCES
  machine/web/console.cpp machine/web/files.cpp
  machine/web/mouse.cpp machine/web/page.cpp machine/web/player.cpp
  machine/web/polls.cpp machine/web/video.cpp)

foreach(list PROGRAM MACHINE_PC MACHINE_PC_PROCESS MACHINE_HOST MACHINE_PLAYER_RULES MACHINE_PLAYER MACHINE_HEADLESS MACHINE_SDL_RULES MACHINE_SDL MACHINE_WEB)
  list(TRANSFORM ZINDO_${list}_SOURCES PREPEND ${ZINDO_SRC}/)
endforeach()
