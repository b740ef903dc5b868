#pragma once
// What more than one of the view's order files shows or plays: the questions
// asked before an order goes on, and the sounds of orders given from both the
// menu and a click on the map.

namespace zrv {

inline constexpr const char* kAskBomb = "爆撃しますか";
inline constexpr const char* kAskAlliance = "同盟関係が失われ敵対しますがいいですか？";

inline constexpr int kSoundSupply = 22;

}  // namespace zrv
