/*
 * Builds and serves a complete WordPress site in a temporary directory. The constructor prepares
 * the database files and a copy of the packaged site, starts a server for each, learns the site's
 * address from PHP's output and then runs an installer script. Queries go through the database's
 * command-line client, past WordPress. The directory is the first member, because both commands
 * are made from it, and so it is also destroyed last.
 */
#include "interop/WordPress.h"

#include <filesystem>

namespace Zandrel::test {
namespace {

constexpr const char* kPackagedSite = "/usr/share/wordpress";

// The file lies in the site folder, so dirname(__DIR__) is the temporary directory and DB_HOST
// names the same socket that the database server is told to open.
constexpr std::string_view kConfiguration = R"php(<?php
define('DB_HOST', 'localhost:' . dirname(__DIR__) . '/socket');
define('DB_NAME', 'blog');
define('DB_USER', 'root');
define('DB_PASSWORD', '');
define('DB_CHARSET', 'utf8mb4');
define('WP_HTTP_BLOCK_EXTERNAL', true);
define('DISABLE_WP_CRON', true);
$table_prefix = 'wp_';
defined('ABSPATH') || define('ABSPATH', __DIR__ . '/');
require_once ABSPATH . 'wp-settings.php';
)php";

// The two empty functions replace WordPress's own, which would write a first post and send a mail.
constexpr std::string_view kInstaller = R"php(<?php
[, $site, $home, $title, $login, $password] = $argv;
define('WP_INSTALLING', true);
define('WP_SITEURL', $home);
$_SERVER['HTTP_HOST'] = parse_url($home, PHP_URL_HOST);
function wp_install_defaults() {}
function wp_new_blog_notification() {}
require "$site/wp-load.php";
require ABSPATH . 'wp-admin/includes/upgrade.php';
add_filter('pre_http_request', fn() => new WP_Error('offline'));
wp_install($title, $login, 'editor@blog.example', false, '', $password);
foreach (['Uncategorized', 'Recipes', 'Travel'] as $name)
    wp_insert_term($name, 'category');
)php";

/// Gives the command that serves the new database.
Command createDatabase(const TempDirectory& directory) {
    const Command options = {"--no-defaults", "--datadir=" + directory / "data", "--tmpdir=" + directory.path(),
                             "--innodb-log-file-size=4M"};
    // Puts the shared options straight after the program name, since MariaDB programs accept
    // --no-defaults only as the first option.
    const auto with = [&](const std::string& program, const Command& more) {
        Command command = {program};
        command.insert(command.end(), options.begin(), options.end());
        command.insert(command.end(), more.begin(), more.end());
        return command;
    };
    // Must finish before the returned command is started, as the server needs its system tables.
    // The "normal" method lets root log in without being the system's root user.
    outputOf(with("mariadb-install-db", {"--auth-root-authentication-method=normal", "--skip-test-db"}));
    // An ordinary user's PATH lacks the place where packages put it. For such a user, --user is ignored.
    return with(std::filesystem::exists("/usr/sbin/mariadbd") ? "/usr/sbin/mariadbd" : "mariadbd",
                {"--socket=" + directory / "socket", "--skip-networking", "--user=root"});
}

/// Gives the command that serves the new site.
Command createSite(const TempDirectory& directory) {
    // Links are replaced by the files they point to, so writing into the copy can't reach the
    // packaged site. The configuration has to come after the copy.
    outputOf({"cp", "--recursive", "--dereference", kPackagedSite, directory / "site"});
    directory.write("site/wp-config.php", kConfiguration);
    // Port 0 lets the system choose a free port; the constructor reads the real one from the
    // server's output.
    return {"php", "-S", "127.0.0.1:0", "-t", directory / "site"};
}

} // namespace

WordPress::WordPress() : m_database(createDatabase(m_directory)), m_web(createSite(m_directory)) {
    const std::string announcement = m_web.awaitLine("Development Server (");
    // The address ends before the closing parenthesis and has no final slash, so paths given to
    // url() start with one.
    m_home = announcement.substr(0, announcement.find(')'));
    m_database.awaitLine("ready for connections");
    install();
}

std::string WordPress::stored(const std::string& postId, const std::string& column) const {
    const std::string line = query("SELECT " + column + " FROM blog.wp_posts WHERE ID = " + postId);
    // Cuts only the newline that the client adds at the end; newlines within the value stay. With
    // no row the output is empty and so is the result.
    return line.substr(0, line.rfind('\n'));
}

std::string WordPress::query(const std::string& statement) const {
    return outputOf({"mariadb", "--no-defaults", "--socket=" + m_directory / "socket", "--user=root",
                     "--default-character-set=utf8mb4", "--batch", "--raw", "--skip-column-names"},
                    statement);
}

void WordPress::install() const {
    query("CREATE DATABASE blog");
    // The arguments follow the order in which the installer unpacks $argv, after the script's own
    // name.
    outputOf(
        {"php", m_directory.write("install.php", kInstaller), m_directory / "site", m_home, kTitle, kLogin, kPassword});
}

} // namespace Zandrel::test
