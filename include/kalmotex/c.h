/* KALMOTEX as a library for C and for every language's foreign-function
 * interface: HTML bytes in, plain text bytes out, in memory.
 *
 * The same converter as kalmotex/kalmotex.h behind opaque handles.  No C++
 * exception ever leaves these functions: every failure comes back as a
 * NULL result and a message.  *errptr must hold NULL or a message of an
 * earlier call, which is freed when a new one is stored; the caller frees
 * the last one with kalmotex_free.  errptr may be NULL when the caller does
 * not want the message.
 *
 * Converters share nothing mutable, so any number of them may convert at
 * once in different threads; one converter must not be used by two threads
 * at the same time.  Results belong to the caller and outlive their
 * converter.
 */
#ifndef KALMOTEX_C_H_
#define KALMOTEX_C_H_

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KALMOTEX_EXPORT __attribute__((visibility("default")))
#else
#define KALMOTEX_EXPORT
#endif

typedef struct kalmotex_converter_t kalmotex_converter_t;
typedef struct kalmotex_result_t kalmotex_result_t;

/* Makes a converter from option words, written as on the command line of
 * kalmotex(1), which lists them ("/WIDTH=72 /UTF8"; NULL or "" for none).
 * /I<file> reads that init file, /-I reads none, and with neither the
 * settings of the init file shipped with KALMOTEX apply, built into the
 * library.  The KALMOTEX environment variable is not read.  Returns NULL
 * when the words cannot make a converter (an unknown or invalid option, a
 * word that belongs to a run of the command, an init file that cannot be
 * read), with the message the command shows in *errptr. */
KALMOTEX_EXPORT kalmotex_converter_t* kalmotex_converter_create(
    const char* options, char** errptr);

/* Frees a converter; NULL is allowed and does nothing. */
KALMOTEX_EXPORT void kalmotex_converter_destroy(
    kalmotex_converter_t* converter);

/* Converts the length bytes at html (an HTML or plain text document; html
 * may be NULL when length is 0).  Any bytes give a result, and each
 * conversion starts afresh.  Returns NULL, with the reason in *errptr,
 * only when memory runs out, when a table too large for memory cannot be
 * spilled to a temporary file, or when converter is NULL. */
KALMOTEX_EXPORT kalmotex_result_t* kalmotex_convert(
    kalmotex_converter_t* converter, const char* html, size_t length,
    char** errptr);

/* The text of a result: the bytes the command writes to the output file for
 * the same input and options (line ends CR LF, or LF with /LF), followed by
 * a 0 byte that is not part of it.  Stores their number in *length when
 * length is not NULL.  Valid until the result is freed. */
KALMOTEX_EXPORT const char* kalmotex_result_text(
    const kalmotex_result_t* result, size_t* length);

/* The number of warning and note lines of a result: the lines the console
 * shows for the document, in order (warnings only with /WARNINGS). */
KALMOTEX_EXPORT size_t kalmotex_result_warning_count(
    const kalmotex_result_t* result);

/* Warning line index (from 0) of a result, without a line end, as a
 * 0-terminated string valid until the result is freed; NULL when index is
 * not below kalmotex_result_warning_count. */
KALMOTEX_EXPORT const char* kalmotex_result_warning(
    const kalmotex_result_t* result, size_t index);

/* Frees a result; NULL is allowed and does nothing. */
KALMOTEX_EXPORT void kalmotex_result_destroy(kalmotex_result_t* result);

/* Frees a message the library stored in *errptr; NULL is allowed. */
KALMOTEX_EXPORT void kalmotex_free(void* ptr);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif  /* KALMOTEX_C_H_ */
