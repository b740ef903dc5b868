#pragma once
// What more than one of the view's order files asks before an order goes on.

namespace zrv {

inline constexpr const char* kAskBomb = "爆撃しますか";
inline constexpr const char* kAskAlliance = "同盟関係が失われ敵対しますがいいですか？";

}  // namespace zrv
