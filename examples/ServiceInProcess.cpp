// The demo service started in-process on a free loopback port, over a new database in a
// temporary folder, asked to sign a dispatcher in. Exits 1 unless it answers with the
// dispatcher's name.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <httplib.h>

#include "service/DemoService.h"

int main()
{
    std::string folderTemplate
        = (std::filesystem::temp_directory_path() / "service-XXXXXX").string();
    if (mkdtemp(folderTemplate.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    std::filesystem::path folder = folderTemplate;
    std::string answer;
    {
        // snippet begin: serve
        // Opens the database in the temporary folder, creating and seeding it when new.
        demo::service::DemoService service(folder / "dispatch.sqlite3");
        int port = service.Start(0); // serves on 127.0.0.1:port
        httplib::Client client("127.0.0.1", port);
        auto reply
            = client.Post("/api/signin", R"({"accessCode":"harbour-7391"})", "application/json");
        service.Stop();
        // snippet end: serve
        answer = reply ? reply->body : "no answer";
    }
    std::filesystem::remove_all(folder);
    std::printf("Sign-in answer: %s\n", answer.c_str());
    return answer == R"({"d":"Priya Natarajan"})" ? 0 : 1;
}
