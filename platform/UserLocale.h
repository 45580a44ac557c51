#pragma once
// The user's interface language as a Windows language identifier.
namespace platform {

// From LC_ALL, LC_MESSAGES or LANG (the first that is set): zh_TW 1028, zh_HK 3076,
// zh_MO 5124, zh_CN and bare zh 2052, zh_SG 4100, anything else 1033.
int UserDefaultUILanguage();

}  // namespace platform
