"""Loads an installed libkalmotex.so with ctypes and converts a page.

Usage: c_api_ctypes.py LIBRARY OPTIONS INPUT OUTPUT -- writes the text of
the page in INPUT, converted with the option words OPTIONS, to OUTPUT.
Exits 1 with the library's message when it refuses.
"""
import ctypes
import sys


def main(library_path, options, input_path, output_path):
    library = ctypes.CDLL(library_path)
    library.kalmotex_converter_create.restype = ctypes.c_void_p
    library.kalmotex_converter_create.argtypes = [
        ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]
    library.kalmotex_convert.restype = ctypes.c_void_p
    library.kalmotex_convert.argtypes = [
        ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t,
        ctypes.POINTER(ctypes.c_void_p)]
    library.kalmotex_result_text.restype = ctypes.c_void_p
    library.kalmotex_result_text.argtypes = [
        ctypes.c_void_p, ctypes.POINTER(ctypes.c_size_t)]
    library.kalmotex_result_destroy.argtypes = [ctypes.c_void_p]
    library.kalmotex_converter_destroy.argtypes = [ctypes.c_void_p]
    library.kalmotex_free.argtypes = [ctypes.c_void_p]

    message = ctypes.c_void_p()
    converter = library.kalmotex_converter_create(
        options.encode(), ctypes.byref(message))
    if not converter:
        sys.stderr.write(ctypes.string_at(message.value).decode() + "\n")
        library.kalmotex_free(message)
        return 1
    with open(input_path, "rb") as source:
        page = source.read()
    result = library.kalmotex_convert(
        converter, page, len(page), ctypes.byref(message))
    if not result:
        sys.stderr.write(ctypes.string_at(message.value).decode() + "\n")
        library.kalmotex_free(message)
        return 1
    length = ctypes.c_size_t()
    text = library.kalmotex_result_text(result, ctypes.byref(length))
    with open(output_path, "wb") as target:
        target.write(ctypes.string_at(text, length.value))
    library.kalmotex_result_destroy(result)
    library.kalmotex_converter_destroy(converter)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
