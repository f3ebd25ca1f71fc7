// The maker's page: a self-contained HTML file, so the logo's link works without a network.
#include "tools/about_page.h"

#include <filesystem>
#include <fstream>

std::string aboutPageHtml() {
    // A single literal built from adjacent pieces, so the whole page lives in the program and
    // writing it reads no other file.
    return "<!DOCTYPE html>\n"
           "<html lang=\"en\">\n"
           "<head>\n"
           "<meta charset=\"utf-8\">\n"
           "<title>Lumenfold - GLOAMRUSH</title>\n"
           "<style>\n"
           "body { background: #0b0b14; color: #f0f0f0; font-family: sans-serif; margin: 0; }\n"
           "main { max-width: 40em; margin: 4em auto; padding: 0 1em; }\n"
           "h1 { letter-spacing: 0.2em; color: #ff3d9a; }\n"
           "h2 { color: #3da5ff; }\n"
           "</style>\n"
           "</head>\n"
           "<body>\n"
           "<main>\n"
           "<h1>LUMENFOLD</h1>\n"
           "<p>Lumenfold is the small team behind GLOAMRUSH, a twin-stick arena shooter of glowing "
           "shapes, beams and trinkets.</p>\n"
           "<h2>GLOAMRUSH</h2>\n"
           "<p>Steer with the keyboard or a controller, zap the baddies, collect cubes and diamonds to "
           "fill your SUPERBEAM, and chase a new best in Waves and Endless.</p>\n"
           "<p>This page comes with the game and needs no network.</p>\n"
           "</main>\n"
           "</body>\n"
           "</html>\n";
}

bool writeAboutPage(const std::string& directory) {
    std::error_code error;
    // This overload does not throw; a failure here is not reported by itself but makes the open
    // below fail, which the return value shows.
    std::filesystem::create_directories(directory, error);
    // trunc replaces any earlier page entirely; binary keeps the \n line ends as written.
    std::ofstream out(std::filesystem::path(directory) / "index.html", std::ios::binary | std::ios::trunc);
    out << aboutPageHtml();
    // True only if opening and writing left the stream without a failure flag.
    return bool(out);
}
