/*
 * libjpeg's system-dependent memory manager for the image module, built in place of the
 * library's jmemnobs.c (scripts/setup.sh): memory from malloc, at most max_memory_to_use of it
 * when that is set, and what does not fit (the coefficients of a large progressive picture) in
 * a temporary file, which the system deletes when it is closed, the process's end included.
 */
#define JPEG_INTERNALS
#include "jinclude.h"
#include "jpeglib.h"
#include "jmemsys.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

GLOBAL(void *)
jpeg_get_small(j_common_ptr cinfo, size_t sizeofobject)
{
  return malloc(sizeofobject);
}

GLOBAL(void)
jpeg_free_small(j_common_ptr cinfo, void *object, size_t sizeofobject)
{
  free(object);
}

/* Large objects come from the same heap as small ones. */
GLOBAL(void *)
jpeg_get_large(j_common_ptr cinfo, size_t sizeofobject) { return jpeg_get_small(cinfo, sizeofobject); }

GLOBAL(void)
jpeg_free_large(j_common_ptr cinfo, void *object, size_t sizeofobject) { jpeg_free_small(cinfo, object, sizeofobject); }

/* Without a limit everything is kept in memory, as the library's own manager does. */
GLOBAL(size_t)
jpeg_mem_available(j_common_ptr cinfo, size_t min_bytes_needed, size_t max_bytes_needed,
                   size_t already_allocated)
{
  size_t limit = (size_t)cinfo->mem->max_memory_to_use;
  if (limit == 0) return max_bytes_needed;
  return limit > already_allocated ? limit - already_allocated : 0;
}

/* Reads or writes byte_count bytes at file_offset of the temporary file. */
static void
move_temp(j_common_ptr cinfo, backing_store_ptr info, void *buffer_address, long file_offset,
          long byte_count, boolean writing)
{
  size_t n;
  if (fseek(info->temp_file, file_offset, SEEK_SET))
    ERREXIT(cinfo, JERR_TFILE_SEEK);
  n = writing ? fwrite(buffer_address, 1, (size_t)byte_count, info->temp_file)
              : fread(buffer_address, 1, (size_t)byte_count, info->temp_file);
  if (n != (size_t)byte_count)
    ERREXIT(cinfo, writing ? JERR_TFILE_WRITE : JERR_TFILE_READ);
}

METHODDEF(void)
read_temp(j_common_ptr cinfo, backing_store_ptr info, void *buffer_address, long file_offset,
          long byte_count)
{
  move_temp(cinfo, info, buffer_address, file_offset, byte_count, FALSE);
}

METHODDEF(void)
write_temp(j_common_ptr cinfo, backing_store_ptr info, void *buffer_address, long file_offset,
           long byte_count)
{
  move_temp(cinfo, info, buffer_address, file_offset, byte_count, TRUE);
}

METHODDEF(void)
close_temp(j_common_ptr cinfo, backing_store_ptr info)
{
  fclose(info->temp_file);
}

/*
 * A new file in the user's temporary folder, opened with "T" (kept in the cache where it can
 * be) and "D" (deleted on close), so that no picture leaves one behind.
 */
GLOBAL(void)
jpeg_open_backing_store(j_common_ptr cinfo, backing_store_ptr info, long total_bytes_needed)
{
  wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  if (n == 0 || n > MAX_PATH || !GetTempFileNameW(dir, L"jpg", 0, name))
    ERREXIT(cinfo, JERR_TFILE_CREATE);
  info->temp_file = _wfopen(name, L"w+bTD");
  if (!info->temp_file) {
    DeleteFileW(name);
    ERREXIT(cinfo, JERR_TFILE_CREATE);
  }
  info->temp_name[0] = '\0';
  info->read_backing_store = read_temp;
  info->write_backing_store = write_temp;
  info->close_backing_store = close_temp;
}

GLOBAL(long)
jpeg_mem_init(j_common_ptr cinfo)
{
  return 0;
}

GLOBAL(void)
jpeg_mem_term(j_common_ptr cinfo)
{
}
