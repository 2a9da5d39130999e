#pragma once

namespace quillet {

/// How a game gives the library's sessions their social network connection.
class QuilletFacebook {
public:
    QuilletFacebook() = delete;

    /// Every session made from now on can sign in to the social network and publish, each owning
    /// its connection for as long as it lives. Its dialogs show in the views the client's
    /// configuration makes. Call it before the session is made.
    static void startWithEverySession();
};

}  // namespace quillet
