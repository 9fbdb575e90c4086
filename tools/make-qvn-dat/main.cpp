// make-qvn-dat: turns the plain text of a server-parameters file into the image the
// program reads (CRC-32 header, scrambled body), checks an image, or prints its text.
//
//   make-qvn-dat INPUT.txt OUTPUT.dat   encode (LF line ends become CR LF)
//   make-qvn-dat --check FILE.dat       exit 0 when the CRC matches; prints the version
//   make-qvn-dat --decode FILE.dat      prints the plain body
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/file_io.h"
#include "quotes/server_params.h"

namespace {

bool ReadAll(const char* path, std::string& out) {
    std::string error;
    return ReadWholeFile(path, out, error);
}

// Written beside the target and renamed over it, so a reader never sees half a file.
bool WriteAll(const std::string& path, const std::string& bytes) {
    std::string error;
    return WriteFileAtomically(path, bytes, error);
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

int Usage() {
    std::cerr << "usage: make-qvn-dat INPUT.txt OUTPUT.dat | --check FILE | --decode FILE\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return Usage();
    const std::string first = argv[1];
    std::string input;
    if (first == "--check" || first == "--decode") {
        std::string body;
        if (!ReadAll(argv[2], input) || !CServerFile::DecodeImage(input, body)) {
            std::cerr << argv[2] << ": not a valid server-parameters image\n";
            return 1;
        }
        if (first == "--decode") {
            std::cout << body;
            return 0;
        }
        CServerFileState state;
        const bool accepted = CServerFile::CheckServerFileVersion(body, state);
        std::cout << "version " << state.m_nVersion << (accepted ? "" : " (too low)") << "\n";
        return accepted ? 0 : 1;
    }
    if (!ReadAll(argv[1], input)) {
        std::cerr << argv[1] << ": cannot read\n";
        return 1;
    }
    if (!WriteAll(argv[2], CServerFile::EncodeImage(WithCrLf(input)))) {
        std::cerr << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
