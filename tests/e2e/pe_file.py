"""The fields of a Windows executable's headers that the packaging checks read, taken from
the file itself (the PE/COFF layout) rather than from a tool's description of it, whose
wording changes from one version of the tool to the next.

    info = read_pe(path)   # raises PeError on anything that is not a well-formed PE32 image
    info.machine, info.characteristics, info.subsystem, info.imports
"""

import struct
from dataclasses import dataclass, field

IMAGE_FILE_MACHINE_I386 = 0x014C
IMAGE_FILE_EXECUTABLE_IMAGE = 0x0002
IMAGE_FILE_32BIT_MACHINE = 0x0100
IMAGE_FILE_DLL = 0x2000
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
IMAGE_SUBSYSTEM_WINDOWS_CUI = 3
PE32_MAGIC = 0x10B
IMPORT_DIRECTORY = 1


class PeError(Exception):
    pass


@dataclass
class PeInfo:
    machine: int
    characteristics: int
    magic: int
    subsystem: int
    imports: list = field(default_factory=list)  # DLL names, as the import table spells them


def _unpack(fmt, data, offset):
    size = struct.calcsize(fmt)
    if offset < 0 or offset + size > len(data):
        raise PeError(f"the headers end before offset {offset + size}")
    return struct.unpack_from(fmt, data, offset)


def _c_string(data, offset):
    end = data.find(b"\0", offset)
    if offset >= len(data) or end < 0:
        raise PeError("an import's name runs past the end of the file")
    return data[offset:end].decode("ascii", "replace")


def read_pe(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"MZ":
        raise PeError("no MZ header")
    (pe_offset,) = _unpack("<I", data, 0x3C)
    if data[pe_offset:pe_offset + 4] != b"PE\0\0":
        raise PeError("no PE signature")
    machine, sections, _, _, _, optional_size, characteristics = _unpack("<HHIIIHH", data, pe_offset + 4)
    optional = pe_offset + 24
    (magic,) = _unpack("<H", data, optional)
    if magic != PE32_MAGIC:
        return PeInfo(machine, characteristics, magic, 0)
    (subsystem,) = _unpack("<H", data, optional + 68)
    (directories,) = _unpack("<I", data, optional + 92)
    table = optional + optional_size
    section_list = [_unpack("<IIII", data, table + 40 * i + 8) for i in range(sections)]

    def file_offset(rva):
        for virtual_size, address, raw_size, raw_offset in section_list:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw_offset + rva - address
        raise PeError(f"address {rva:#x} lies in no section")

    imports = []
    if directories > IMPORT_DIRECTORY:
        import_rva, _ = _unpack("<II", data, optional + 96 + 8 * IMPORT_DIRECTORY)
        if import_rva:
            entry = file_offset(import_rva)
            while True:
                descriptor = _unpack("<IIIII", data, entry)
                if not any(descriptor):
                    break
                imports.append(_c_string(data, file_offset(descriptor[3])))
                entry += 20
    return PeInfo(machine, characteristics, magic, subsystem, imports)
