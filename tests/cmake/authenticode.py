"""Reading and checking Authenticode signatures of Windows programs, for the code-signing tests."""
import struct
import subprocess

PE_SIGNATURE = b"PE\0\0"
# Optional header magic numbers and the offset of the data directories inside that header.
DIRECTORY_OFFSETS = {0x10B: 96, 0x20B: 112}
SECURITY_DIRECTORY = 4
SECTION_HEADER = struct.Struct("<8s6I2HI")


class Layout:
    """Where the parts of a PE file lie: its certificate table and its first section's raw data."""

    def __init__(self, data):
        if data[:2] != b"MZ":
            raise ValueError("not a Windows program: no MZ header")
        pe_offset = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe_offset:pe_offset + 4] != PE_SIGNATURE:
            raise ValueError("not a Windows program: no PE header")
        optional_size, = struct.unpack_from("<H", data, pe_offset + 20)
        optional = pe_offset + 24
        magic, = struct.unpack_from("<H", data, optional)
        if magic not in DIRECTORY_OFFSETS:
            raise ValueError(f"unknown optional header magic {magic:#x}")
        directory = optional + DIRECTORY_OFFSETS[magic] + 8 * SECURITY_DIRECTORY
        self.certificates_offset, self.certificates_size = struct.unpack_from("<II", data, directory)
        first_section = SECTION_HEADER.unpack_from(data, optional + optional_size)
        self.first_section_offset, self.first_section_size = first_section[4], first_section[3]

    @property
    def signed(self):
        return self.certificates_size > 0


def verify(osslsigncode, ca_file, program):
    """Runs `osslsigncode verify` against ca_file; returns (passed, its output)."""
    result = subprocess.run([osslsigncode, "verify", "-CAfile", ca_file, "-in", program],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, errors="replace", timeout=60)
    return result.returncode == 0, result.stdout
