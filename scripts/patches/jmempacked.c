/*
 * libjpeg's system-dependent memory manager for the image module, built in place of the
 * library's jmemnobs.c (scripts/setup.sh): memory from malloc, at most max_memory_to_use of it
 * when that is set, and what does not fit (the coefficients of a large progressive picture)
 * kept in memory too, packed: pages whose zero coefficients are left out. Nothing goes to disk.
 *
 * Coefficients are mostly zero (those of a preview decoded at 1/8 scale all but the DC term),
 * so a page packs to a small part of its size. What one picture's pages may hold packed is
 * bounded (JPEG_MAX_PACKED); past it the picture fails with JERR_OUT_OF_MEMORY, as a picture
 * that needs more memory than it may have does.
 */
#define JPEG_INTERNALS
#include "jinclude.h"
#include "jpeglib.h"
#include "jmemsys.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* The most one picture's packed pages may hold. */
#define JPEG_MAX_PACKED ((size_t)64 << 20)
/* Pages of this many bytes (of 16-bit coefficients) are packed one by one. */
#define PAGE_BYTES ((size_t)64 << 10)
#define PAGE_UNITS (PAGE_BYTES / 2)
/* A packed page at its largest: every unit a literal, two bytes of counts per 255 of them. */
#define PACKED_MAX (PAGE_BYTES + 2 * (PAGE_UNITS / 255 + 1))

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

/*
 * The packed bytes of one picture, shared by its stores (one for each component's coefficient
 * array). libjpeg opens all stores of a picture in one call, so the picture whose store was
 * opened last on this thread is the one a new store belongs to when it has the same cinfo.
 */
typedef struct {
  j_common_ptr owner;
  size_t packed;
  int stores;
} picture_budget;

static _Thread_local picture_budget *t_budget;

/* One store: its pages, each packed or null (all zero). */
typedef struct {
  picture_budget *budget;
  size_t count;
  uint8_t **pages;
  size_t *sizes;
  uint16_t scratch[PAGE_UNITS];
  uint8_t packed[PACKED_MAX];
} packed_store;

/*
 * A page as runs: a count of zero units (16-bit, 0 to 255), a count of literal units (0 to 255),
 * then the literals. Zeros are passed over eight bytes at a time where they can be.
 */
static size_t
pack_page(const uint16_t *page, uint8_t *out)
{
  const uint16_t *u = page, *end = u + PAGE_UNITS;
  uint8_t *o = out;
  while (u < end) {
    size_t zeros = 0, literals = 0;
    uint64_t word;
    while (zeros + 4 <= 255 && end - u >= 4 && (memcpy(&word, u, 8), word == 0)) { u += 4; zeros += 4; }
    while (zeros < 255 && u < end && *u == 0) { ++u; ++zeros; }
    while (literals < 255 && u + literals < end && u[literals] != 0) ++literals;
    *o++ = (uint8_t)zeros;
    *o++ = (uint8_t)literals;
    memcpy(o, u, literals * 2);
    o += literals * 2;
    u += literals;
  }
  return (size_t)(o - out);
}

static void
unpack_page(const uint8_t *in, size_t size, uint16_t *page)
{
  const uint8_t *end = in + size;
  uint8_t *p = (uint8_t *)page;
  if (!in) {
    memset(page, 0, PAGE_BYTES);
    return;
  }
  while (in < end) {
    size_t zeros = in[0] * (size_t)2, literals = in[1] * (size_t)2;
    in += 2;
    memset(p, 0, zeros);
    memcpy(p + zeros, in, literals);
    p += zeros + literals;
    in += literals;
  }
}

static int
page_is_zero(const uint16_t *page)
{
  size_t i;
  for (i = 0; i < PAGE_UNITS; ++i)
    if (page[i]) return 0;
  return 1;
}

/* Packs page as page number index of the store (an all-zero page as none), within the budget. */
static void
store_page(j_common_ptr cinfo, packed_store *s, size_t index, const uint16_t *page)
{
  const size_t size = page_is_zero(page) ? 0 : pack_page(page, s->packed);
  uint8_t *copy = NULL;
  if (size) {
    if (s->budget->packed - s->sizes[index] + size > JPEG_MAX_PACKED) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    copy = (uint8_t *)malloc(size);
    if (!copy) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    memcpy(copy, s->packed, size);
  }
  free(s->pages[index]);
  s->budget->packed = s->budget->packed - s->sizes[index] + size;
  s->pages[index] = copy;
  s->sizes[index] = size;
}

/* Copies byte_count bytes at file_offset of the store to or from buffer_address, page by page. */
static void
move_packed(j_common_ptr cinfo, backing_store_ptr info, void *buffer_address, long file_offset,
            long byte_count, boolean writing)
{
  packed_store *s = (packed_store *)info->temp_file;
  uint8_t *buf = (uint8_t *)buffer_address;
  size_t at = (size_t)file_offset, left = (size_t)byte_count;
  while (left > 0) {
    size_t index = at / PAGE_BYTES, from = at % PAGE_BYTES;
    size_t n = PAGE_BYTES - from < left ? PAGE_BYTES - from : left;
    if (index >= s->count) ERREXIT(cinfo, writing ? JERR_TFILE_WRITE : JERR_TFILE_READ);
    if (writing && n == PAGE_BYTES) {
      /* libjpeg's buffers hold 16-bit coefficients (JCOEF), so whole pages are read as such. */
      store_page(cinfo, s, index, (const uint16_t *)buf);
    } else {
      unpack_page(s->pages[index], s->sizes[index], s->scratch);
      if (writing) {
        memcpy((uint8_t *)s->scratch + from, buf, n);
        store_page(cinfo, s, index, s->scratch);
      } else {
        memcpy(buf, (uint8_t *)s->scratch + from, n);
      }
    }
    buf += n;
    at += n;
    left -= n;
  }
}

METHODDEF(void)
read_packed(j_common_ptr cinfo, backing_store_ptr info, void *buffer_address, long file_offset,
            long byte_count)
{
  move_packed(cinfo, info, buffer_address, file_offset, byte_count, FALSE);
}

METHODDEF(void)
write_packed(j_common_ptr cinfo, backing_store_ptr info, void *buffer_address, long file_offset,
             long byte_count)
{
  move_packed(cinfo, info, buffer_address, file_offset, byte_count, TRUE);
}

METHODDEF(void)
close_packed(j_common_ptr cinfo, backing_store_ptr info)
{
  packed_store *s = (packed_store *)info->temp_file;
  size_t i;
  for (i = 0; i < s->count; ++i) {
    free(s->pages[i]);
    s->budget->packed -= s->sizes[i];
  }
  if (--s->budget->stores == 0) {
    if (t_budget == s->budget) t_budget = NULL;
    free(s->budget);
  }
  free(s->pages);
  free(s->sizes);
  free(s);
}

/*
 * A store of total_bytes_needed bytes, all zero at first. The backing store's file field holds
 * the store: libjpeg passes it back untouched and never takes it for a file.
 */
GLOBAL(void)
jpeg_open_backing_store(j_common_ptr cinfo, backing_store_ptr info, long total_bytes_needed)
{
  packed_store *s = (packed_store *)calloc(1, sizeof(packed_store));
  if (!s) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  s->count = ((size_t)total_bytes_needed + PAGE_BYTES - 1) / PAGE_BYTES;
  s->pages = (uint8_t **)calloc(s->count ? s->count : 1, sizeof(uint8_t *));
  s->sizes = (size_t *)calloc(s->count ? s->count : 1, sizeof(size_t));
  if (!t_budget || t_budget->owner != cinfo) {
    t_budget = (picture_budget *)calloc(1, sizeof(picture_budget));
    if (t_budget) t_budget->owner = cinfo;
  }
  if (!s->pages || !s->sizes || !t_budget) {
    if (t_budget && t_budget->stores == 0) {
      free(t_budget);
      t_budget = NULL;
    }
    free(s->pages);
    free(s->sizes);
    free(s);
    ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  }
  s->budget = t_budget;
  ++s->budget->stores;
  info->temp_file = (FILE *)s;
  info->temp_name[0] = '\0';
  info->read_backing_store = read_packed;
  info->write_backing_store = write_packed;
  info->close_backing_store = close_packed;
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
