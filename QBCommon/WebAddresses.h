#pragma once
// The product's own web site, which the programs use whenever "config.ini" names none (or a value
// that is no web address). The forum and the version file of the updater lie below it.
inline constexpr char kQBWebsite[] = "https://www.quorbel.com/";
